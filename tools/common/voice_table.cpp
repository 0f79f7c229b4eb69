// The voice table: ten "v20" voices, then the eight of them that "v18" also has.
#include "voice_table.h"

// Lists every voice and firmware pair as a constant row, and a row's position is the number by
// which the tools refer to it. Because eight voiceId values occur twice, only voiceId together
// with firmwareTag names a row. The two groups have no fixed offset: "lionel" and "quinn" have no
// "v18" row, so "ansel" goes from 3 to 13 but "nell" from 5 to 14 and "tobias" from 9 to 17.
const VoiceEntry VoiceTable[VOICE_COUNT] = {
    // voiceId   code  displayName           gender      firmwareTag
    {"silas",  "ns", L"Steady Silas",    L"Male",   "v20"},  //  0
    {"greta",  "ng", L"Gentle Greta",    L"Female", "v20"},  //  1
    {"magnus", "nm", L"Mighty Magnus",   L"Male",   "v20"},  //  2
    {"ansel",  "na", L"Aged Ansel",      L"Male",   "v20"},  //  3
    {"lionel", "nl", L"Learned Lionel",  L"Male",   "v20"},  //  4
    {"nell",   "nn", L"Nell the Nipper", L"Female", "v20"},  //  5
    {"cora",   "nc", L"Coarse Cora",     L"Female", "v20"},  //  6
    {"edna",   "ne", L"Elegant Edna",    L"Female", "v20"},  //  7
    {"quinn",  "nq", L"Quiet Quinn",     L"Female", "v20"},  //  8
    {"tobias", "nt", L"Tunable Tobias",  L"Male",   "v20"},  //  9
    {"silas",  "ns", L"Steady Silas",    L"Male",   "v18"},  // 10
    {"greta",  "ng", L"Gentle Greta",    L"Female", "v18"},  // 11
    {"magnus", "nm", L"Mighty Magnus",   L"Male",   "v18"},  // 12
    {"ansel",  "na", L"Aged Ansel",      L"Male",   "v18"},  // 13
    {"nell",   "nn", L"Nell the Nipper", L"Female", "v18"},  // 14
    {"cora",   "nc", L"Coarse Cora",     L"Female", "v18"},  // 15
    {"edna",   "ne", L"Elegant Edna",    L"Female", "v18"},  // 16
    {"tobias", "nt", L"Tunable Tobias",  L"Male",   "v18"},  // 17
};
