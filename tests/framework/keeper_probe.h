#pragma once

// Between the tests and the keeper probe module: a transfer of another module's client (as the
// HTTP component's), which the probe runs in its own code on whatever thread calls it.
struct probe_transfer {
    virtual void run() = 0;  // until cancelled, or as long as the test makes it
    virtual void cancel() = 0;
    virtual void release() = 0;

protected:
    ~probe_transfer() = default;
};

// The probe's call: the transfer held as its module holds its HTTP clients (its own keeper named),
// then run.
using probe_run_transfer_fn = void (*)(probe_transfer* transfer);
// The probe's own client (its transfer in the probe's code, until the probe is told to finish).
using probe_client_fn = probe_transfer* (*)();
using probe_step_fn = void (*)();
