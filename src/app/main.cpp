#include "app/Entry.h"

int main(int argc, char** argv) {
    qf::entry::main(argc, argv);
    return 0;
}
