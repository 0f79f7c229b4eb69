// A stand-in for SAPI's voice object that records the tokens it is given and
// the sentences it is asked to speak. Wine's own voice object cannot take a
// token or speak, so the player's success path is watched through this one.
#ifndef PNX07_TEST_FAKE_VOICE_H
#define PNX07_TEST_FAKE_VOICE_H

#include <windows.h>
#include <sapi.h>
#include <string>
#include <vector>

namespace settings_test {

// Keeps a record in memory of what a caller does with a voice. SetVoice and Speak append their
// arguments to public vectors and return results that a test can preset, while the notification,
// output, rate, volume and UI methods refuse at once. spoken and speakFlags grow together, one
// entry per Speak call, so the same index in both means the same call. Preset results must be in
// place before the call that should see them. No method deletes the object, so its creator owns it
// and must clear pointers kept elsewhere before it goes out of scope.
class FakeVoice : public ISpVoice {
public:
    // The id is recorded before this is returned, so a refused token still adds an entry to
    // tokenIds.
    HRESULT setVoiceResult = S_OK;
    HRESULT speakResult = S_OK;
    std::vector<std::wstring> tokenIds;  // the id of each token passed to SetVoice
    std::vector<std::wstring> spoken;
    std::vector<DWORD> speakFlags;
    // Starts at 1 for the creator's own reference; balanced AddRef and Release calls bring it back
    // to 1.
    LONG refs = 1;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == __uuidof(ISpVoice)) {
            *out = this;
            // COM wants the returned pointer to carry its own reference, which the caller gives
            // back through Release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&refs); }
    ULONG STDMETHODCALLTYPE Release() override { return (ULONG)InterlockedDecrement(&refs); }  // lives on the stack

    // What the sample player calls.
    HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken* token) override {
        // Null from the start, so the CoTaskMemFree below does nothing when token is null and
        // GetId is not called.
        LPWSTR id = nullptr;
        // The conditions run left to right, so GetId has filled id before id is tested and chosen.
        // A null token, a failed GetId or a null id is stored as an empty string, which keeps one
        // entry per call.
        tokenIds.push_back(token && SUCCEEDED(token->GetId(&id)) && id ? id : L"");
        // The caller of GetId owns the returned string; the vector already holds its own copy.
        CoTaskMemFree(id);
        return setVoiceResult;
    }
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG* stream) override {
        // A wstring must not be built from a null pointer, so null text is recorded as empty.
        spoken.push_back(text ? text : L"");
        speakFlags.push_back(flags);
        if (stream) *stream = 0;
        return speakResult;
    }

    // Everything else is never called.
    HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM, LPARAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM, LPARAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG, SPEVENT*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
    // Out parameters are left untouched here, so a caller has to check the result before reading
    // them.
    HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpeakStream(IStream*, DWORD, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS*, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LPCWSTR, LONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRate(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT*) override { return E_NOTIMPL; }
    // Returns immediately, so a caller that waits for speech gets an error and does not hang.
    HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG*) override { return E_NOTIMPL; }
    HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override { return E_NOTIMPL; }
};

}  // namespace settings_test

#endif
