// Saved states across builds of the core library: two builds that differ in
// one constant outside the saved state's code, and a second copy of the first,
// loaded side by side and one where another was before. Only the loaded
// library that wrote a state takes it, or the same code loaded again at the
// same address.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "pnx07.h"
#include "test_firmware.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32
using LibraryHandle = HMODULE;
LibraryHandle library_load(const char* path) { return LoadLibraryA(path); }
void* library_symbol(LibraryHandle library, const char* name) { return (void*)GetProcAddress(library, name); }
void library_unload(LibraryHandle library) { FreeLibrary(library); }
#else
using LibraryHandle = void*;
LibraryHandle library_load(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* library_symbol(LibraryHandle library, const char* name) { return dlsym(library, name); }
void library_unload(LibraryHandle library) { dlclose(library); }
#endif

const int SAMPLES_BEFORE_SAVE = 200;

// One loaded copy of the library and the exports the tests call; a machine
// with the test firmware that has run a little, and its saved state.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : handle(library_load(path)) {
        if (handle == nullptr) return;
        find(create, "pnx07_create");
        find(destroy, "pnx07_destroy");
        find(run_samples, "pnx07_run_samples");
        find(state_size, "pnx07_state_size");
        find(state_save, "pnx07_state_save");
        find(state_restore, "pnx07_state_restore");
        std::vector<uint8_t> rom = firmware_read_bytes(firmware_path(PNX07_FIRMWARE_DIR, "v20", "rom"));
        std::vector<uint16_t> dsp = firmware_read_words(firmware_path(PNX07_FIRMWARE_DIR, "v20", "dsp"));
        machine = create(rom.data(), (int32_t)rom.size(), dsp.data(), (int32_t)dsp.size());
        std::vector<int16_t> samples(SAMPLES_BEFORE_SAVE);
        run_samples(machine, samples.data(), (int32_t)samples.size());
    }
    ~LoadedLibrary() {
        if (machine != nullptr) destroy(machine);
        if (handle != nullptr) library_unload(handle);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool ready() const { return machine != nullptr; }
    // Where the library's code lies: the address of one of its exports.
    const void* address() const { return (const void*)state_size; }
    std::vector<uint8_t> save() const {
        std::vector<uint8_t> state((size_t)state_size());
        EXPECT_EQ(state_save(machine, state.data(), (int32_t)state.size()), (int32_t)state.size());
        return state;
    }
    int32_t restore(const std::vector<uint8_t>& state) const {
        return state_restore(machine, state.data(), (int32_t)state.size());
    }

private:
    template <typename F>
    void find(F& function, const char* name) {
        void* symbol = library_symbol(handle, name);
        memcpy(&function, &symbol, sizeof function);
    }

    LibraryHandle handle;
    Machine* machine = nullptr;
    decltype(&pnx07_create) create = nullptr;
    decltype(&pnx07_destroy) destroy = nullptr;
    decltype(&pnx07_run_samples) run_samples = nullptr;
    decltype(&pnx07_state_size) state_size = nullptr;
    decltype(&pnx07_state_save) state_save = nullptr;
    decltype(&pnx07_state_restore) state_restore = nullptr;
};

// Both builds and the copy at once, each at its own address: every library
// takes its own state and refuses the two others'.
TEST(StateBuilds, EachLoadedLibraryTakesOnlyItsOwnStates) {
    const char* paths[] = { BUILD_1, BUILD_2, BUILD_1_COPY };
    LoadedLibrary one(paths[0]), two(paths[1]), copy(paths[2]);
    const LoadedLibrary* libraries[] = { &one, &two, &copy };
    for (int i = 0; i < 3; i++) ASSERT_TRUE(libraries[i]->ready()) << paths[i];
    ASSERT_NE(one.address(), copy.address()) << "the copy is a library of its own";
    for (int saver = 0; saver < 3; saver++) {
        std::vector<uint8_t> state = libraries[saver]->save();
        for (int restorer = 0; restorer < 3; restorer++)
            EXPECT_EQ(libraries[restorer]->restore(state), saver == restorer ? 1 : 0)
                << "saved by " << paths[saver] << ", restored by " << paths[restorer];
    }
}

// One build loaded where the other was: only their code tells them apart,
// and it refuses the other's state; the first build, loaded there again,
// takes it.
TEST(StateBuilds, AnotherBuildLoadedWhereOneWasRefusesItsState) {
    std::vector<uint8_t> state;
    const void* address;
    {
        LoadedLibrary one(BUILD_1);
        ASSERT_TRUE(one.ready());
        state = one.save();
        address = one.address();
    }
    {
        LoadedLibrary two(BUILD_2);
        ASSERT_TRUE(two.ready());
        ASSERT_EQ(two.address(), address) << "the second build loads where the first was";
        EXPECT_EQ(two.restore(state), 0);
    }
    LoadedLibrary again(BUILD_1);
    ASSERT_TRUE(again.ready());
    ASSERT_EQ(again.address(), address);
    EXPECT_EQ(again.restore(state), 1);
}

}  // namespace
