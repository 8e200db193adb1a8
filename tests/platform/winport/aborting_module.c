/* Proves that a reader never loads this library: loading it ends the process. */
#include <stdlib.h>

__attribute__((constructor)) static void refuse_to_be_loaded(void) {
    abort();
}

__attribute__((visibility("default"))) int winport_probe_symbol(void) {
    return 1;
}
