// One of the kit's helper libraries, which the driver loads before the kit itself.
extern "C" int FakeKitHelper() { return 0; }
