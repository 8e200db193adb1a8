#include "mirvo_update/dlg_main.h"

int main(int argc, char** argv) {
    return mirvo_update::run_updater(argc, argv);
}
