// The interface kit's headless window fixture, shared with these tests.
#include "platform/interface/headless_window_fixture.cpp"
