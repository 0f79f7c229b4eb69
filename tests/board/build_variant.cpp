// Linked into the two test builds of the core library, which differ only in
// the constant that this function returns: a change of code outside the
// saved state's own, as an incremental rebuild makes one.
extern "C" __attribute__((used)) int pnx07_build_variant(void) { return PNX07_BUILD_VARIANT; }
