// Test plug-in that exports no GetFactory: a library that is not a plug-in.
extern "C" int NotAPlugin() { return 7; }
