// A class object that the tests register in their own process in place of a
// system class, so that creating that class hands out a stand-in object.
#ifndef PNX07_TEST_CLASS_FACTORY_H
#define PNX07_TEST_CLASS_FACTORY_H

#include <windows.h>
#include <objbase.h>

namespace settings_test {

// Hands out `object`; with none, creation fails as for a missing class, or,
// with `succeedWithNull`, reports success without giving an object.
class StandInFactory : public IClassFactory {
public:
    IUnknown* object = nullptr;
    bool succeedWithNull = false;

    HRESULT WINAPI QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return 2; }  // lives in the test
    ULONG WINAPI Release() override { return 1; }
    HRESULT WINAPI CreateInstance(IUnknown*, REFIID iid, void** out) override {
        *out = nullptr;
        if (object) return object->QueryInterface(iid, out);
        return succeedWithNull ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

// Registers the factory for a class while it exists.
class RegisteredClass {
public:
    RegisteredClass(REFCLSID classId, StandInFactory& factory)
        : ok_(CoRegisterClassObject(classId, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_) ==
              S_OK) {}
    ~RegisteredClass() {
        if (ok_) CoRevokeClassObject(cookie_);
    }
    bool ok() const { return ok_; }

private:
    DWORD cookie_ = 0;
    bool ok_;
};

}  // namespace settings_test

#endif
