// The loaded image's code: a hash of the executable, read-only parts of the
// library (or program) that holds a given function, found from the image's own
// headers as they lie in memory, each part with the address it is loaded at.
#include "board.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <link.h>
#endif

static uint64_t hash_loaded_range(uint64_t hash, uintptr_t start, size_t length) {
    hash = fnv1a_64(hash, (const uint8_t*)&start, sizeof start);
    return fnv1a_64(hash, (const uint8_t*)start, length);
}

#ifdef _WIN32

// The sections that the loader maps executable and not writable. Base
// relocations may have changed their bytes at load time, never afterwards.
uint64_t code_image_hash(uint64_t hash, const void* inside) {
    HMODULE module = nullptr;
    DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, (LPCWSTR)inside, &module)) return hash;
    const uint8_t* base = (const uint8_t*)module;
    const IMAGE_NT_HEADERS* headers = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; i++, section++) {
        DWORD kind = section->Characteristics;
        if (!(kind & IMAGE_SCN_MEM_EXECUTE) || (kind & IMAGE_SCN_MEM_WRITE)) continue;
        hash = hash_loaded_range(hash, (uintptr_t)(base + section->VirtualAddress), section->Misc.VirtualSize);
    }
    return hash;
}

#else

struct CodeImageSearch {
    uintptr_t inside;
    uint64_t hash;
};

// The loadable segments mapped readable, executable and not writable: their
// bytes are the file's, which the loader never relocates.
static int hash_image_holding(struct dl_phdr_info* info, size_t, void* data) {
    CodeImageSearch* search = (CodeImageSearch*)data;
    bool holds = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && search->inside - (info->dlpi_addr + segment.p_vaddr) < segment.p_memsz)
            holds = true;
    }
    if (!holds) return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & (PF_R | PF_X | PF_W)) != (PF_R | PF_X)) continue;
        search->hash = hash_loaded_range(search->hash, info->dlpi_addr + segment.p_vaddr, segment.p_filesz);
    }
    return 1;
}

uint64_t code_image_hash(uint64_t hash, const void* inside) {
    CodeImageSearch search = { (uintptr_t)inside, hash };
    dl_iterate_phdr(hash_image_holding, &search);
    return search.hash;
}

#endif
