// Registry helpers for the settings tests: raw values of any type, reads back,
// and a fixture that leaves no settings behind in the shared wine prefix.
#ifndef PNX07_TEST_REGISTRY_FIXTURE_H
#define PNX07_TEST_REGISTRY_FIXTURE_H

#include <windows.h>
#include <sddl.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include <vector>

namespace settings_test {

constexpr wchar_t PRODUCT[] = L"Software\\PhonaraPNX07";
constexpr wchar_t VOICES[] = L"Software\\PhonaraPNX07\\Voices";

inline std::wstring VoicePath(const wchar_t* keyName) { return std::wstring(VOICES) + L"\\" + keyName; }

inline void DeleteTree(HKEY root, const wchar_t* path) { RegDeleteTreeW(root, path), RegDeleteKeyW(root, path); }

inline bool KeyExists(const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline void SetRaw(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
    RegCloseKey(key);
}

inline void SetDword(const std::wstring& path, const wchar_t* name, int32_t value) {
    SetRaw(path, name, REG_DWORD, &value, sizeof value);
}

// Stores the text with its terminating NUL.
inline void SetText(const std::wstring& path, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    SetRaw(path, name, type, text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)));
}

// A 32-bit value as the registry stores a REG_DWORD: little-endian.
inline std::vector<BYTE> Le32(uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// A text's UTF-16 bytes with the terminating NUL.
inline std::vector<BYTE> TextBytes(const std::wstring& text) {
    const BYTE* p = (const BYTE*)text.c_str();
    return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}

struct RawValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    int32_t AsDword() const {
        int32_t v = 0;
        if (bytes.size() == sizeof v) memcpy(&v, bytes.data(), sizeof v);
        return v;
    }
};

inline RawValue GetRaw(const std::wstring& path, const wchar_t* name) {
    RawValue value;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        value.present =
            RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return value;
}

// The stored REG_DWORD, or the given marker when the value is missing or of another type.
inline int32_t GetDword(const std::wstring& path, const wchar_t* name, int32_t missing = INT32_MIN) {
    RawValue v = GetRaw(path, name);
    return v.present && v.type == REG_DWORD && v.bytes.size() == 4 ? v.AsDword() : missing;
}

inline int CountValues(const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return (int)values;
}

// Makes an existing key read-only, as an administrator's policy would: its
// own DACL, not inherited, lets everyone read, delete and re-secure it, but
// not store values or create subkeys. Deleting the key undoes it.
inline void DenyWrites(const std::wstring& path) {
    constexpr ACCESS_MASK allowed = KEY_READ | DELETE | WRITE_DAC;
    const std::wstring sddl = L"D:P(A;;" + std::to_wstring(allowed) + L";;;WD)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    LSTATUS status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    RegCloseKey(key);
    LocalFree(sd);
    ASSERT_EQ(status, ERROR_SUCCESS);
    // The lock is real: the write access is refused.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED);
}

// Every test starts and ends without the product key.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteTree(HKEY_CURRENT_USER, PRODUCT); }
    void TearDown() override { DeleteTree(HKEY_CURRENT_USER, PRODUCT); }
};

}  // namespace settings_test

#endif
