#pragma once

// A long-lived SDK class whose work comes with its own feature: for now only its object exists,
// from library load like every long-lived SDK object.
#define PARLO_STAND_IN_CLASS(Name) \
    class Name {                   \
    public:                        \
        virtual ~Name() = default; \
    }
