// The print kit's test helpers (dialogs, PDFs), shared with these tests.
#include "platform/print/print_fixture.cpp"
