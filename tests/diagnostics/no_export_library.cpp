// A library that loads but has no DllGetClassObject, for the tool's tests.
extern "C" __declspec(dllexport) int pnx07_not_an_engine(void) { return 0; }
