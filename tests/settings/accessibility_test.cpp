// Accessible names of the dialog's controls. Wine's property service accepts
// no names (SetHwndPropStr is not implemented there), so a recording service
// registered in this process under the service's class id stands in for it.
#include <oleacc.h>
#include <memory>
#include "class_factory.h"
#include "dialog_fixture.h"

using namespace settings_test;

namespace {

struct NameSet {
    int controlId;
    DWORD objectId, childId;
    bool isName;
    std::wstring name;
};

class RecordingPropServices : public IAccPropServices {
public:
    std::vector<NameSet> names;
    // Starts at 1 for the test's own reference, so a count of 1 at the end means that the dialog
    // gave back what it took.
    LONG refs = 1;

    HRESULT WINAPI QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IAccPropServices) {
            *out = this;
            // The caller gets a reference of its own, which raises refs from 1 to 2 on the first
            // successful query. Without it the caller's Release would leave 0 and the count check
            // at the end of the test would fail.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    ULONG WINAPI Release() override { return (ULONG)InterlockedDecrement(&refs); }  // lives in the test
    HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD idObject, DWORD idChild, MSAAPROPID idProp, LPCWSTR str) override {
        // The control is recorded by its dialog id, since window handles differ from run to run. A
        // null string is recorded as an empty one, because a std::wstring cannot be built from a
        // null pointer.
        names.push_back({GetDlgCtrlID(hwnd), idObject, idChild, IsEqualGUID(idProp, PROPID_ACC_NAME) != 0,
                         str ? str : L""});
        return S_OK;
    }

    // The remaining methods are here because the interface declares them pure virtual. They record
    // nothing, so a name given through one of them would be missing from names.
    HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHwndProps(HWND, DWORD, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override { return E_NOTIMPL; }
};

class Accessibility : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // COM has to be initialised before a class object can be registered, and DialogTest::SetUp
        // does that, so this comes after it.
        registered = std::make_unique<RegisteredClass>(CLSID_AccPropServices, factory);
        ASSERT_TRUE(registered->ok());
    }
    void TearDown() override {
        // The registration is withdrawn while COM is still initialised, since DialogTest::TearDown
        // calls CoUninitialize.
        registered.reset();
        DialogTest::TearDown();
    }
    StandInFactory factory;  // no object: the service cannot be created
    std::unique_ptr<RegisteredClass> registered;
};

TEST_F(Accessibility, FifteenControlsGetTheirNames) {
    RecordingPropServices service;
    factory.object = &service;
    Open();
    const std::vector<std::pair<int, std::wstring>> expected = {
        {1001, L"Voice"},
        {1010, L"Pitch, 0 to 100"},
        {1012, L"Inflection, 0 to 100"},
        {1014, L"Head size, 0 to 100"},
        {1016, L"Breathiness, 0 to 100"},
        {1018, L"Richness, 0 to 100"},
        {1020, L"Smoothness, 0 to 100"},
        {1022, L"Loudness, 0 to 100"},
        {1024, L"Laryngealization, 0 to 100"},
        {1026, L"Assertiveness, 0 to 100"},
        {1030, L"Rate, 25 to 400 percent"},
        {1032, L"Volume adjustment, -40 to 12 dB"},
        {1034, L"Rate boost, 0 to 200 percent"},
        {1036, L"Default firmware"},
        {1038, L"Diagnostic log for bug reports"},
    };
    // Fatal, because the loop indexes names by the positions of expected and would read past the
    // end of a shorter list. The order counts too: the dialog has to name its controls in this
    // sequence.
    ASSERT_EQ(service.names.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(service.names[i].controlId, expected[i].first);
        EXPECT_EQ(service.names[i].name, expected[i].second);
        EXPECT_EQ(service.names[i].objectId, (DWORD)OBJID_CLIENT);
        EXPECT_EQ(service.names[i].childId, (DWORD)CHILDID_SELF);
        EXPECT_TRUE(service.names[i].isName);
    }
    EXPECT_EQ(service.refs, 1);  // released again
}

// With factory.object null, CreateInstance returns CLASS_E_CLASSNOTAVAILABLE. The 18 voices and
// the pitch of 50 show that the dialog was still filled in.
TEST_F(Accessibility, WithoutTheServiceTheDialogStillOpens) {
    Open();
    EXPECT_EQ(SendMessageW(Item(1001), CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Position(1010), 50);
}

TEST_F(Accessibility, AServiceCreatedWithoutAnObjectIsNotUsed) {
    // CreateInstance now returns S_OK with a null pointer, so a caller that looked at the result
    // alone would go on to call through null.
    factory.succeedWithNull = true;
    Open();
    EXPECT_EQ(SendMessageW(Item(1001), CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Position(1010), 50);
}

}  // namespace
