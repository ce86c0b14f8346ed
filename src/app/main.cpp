/*
 * Passes the process's arguments to qf::entry::main() and returns its result as the exit status.
 */
#include "app/Entry.h"

int main(int argc, char** argv) {
    return qf::entry::main(argc, argv);
}
