// Dialog template 100 as the resource compiler wrote it: the dialog's own
// style, size, font and caption, and every control of one of the nine kinds,
// with nothing added by the compiler.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "dialog_ids.h"

namespace {

// Parses the configuration dialog's binary template out of the test's own executable and compares
// it with the expected layout. LoadTemplate walks the bytes strictly in order with one pointer,
// which ReadNameOrOrdinal moves past each name and AlignDword rounds up before each control, so
// one wrong length would spoil everything after it. KindOf then sorts the controls by class and
// style. Each test loads its own copy, and together they check the header, the kinds and their
// neighbours, the exact table of controls and the tab order.
struct TemplateItem {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    int id;
    std::wstring cls, text;
    WORD extra;
};

// An all-zero Template with no items stands for a failed load, and the tests fail on it through
// their checks of the count, the items or the two group boxes.
struct Template {
    DWORD helpId, exStyle, style;
    // The number the header claims; items holds what was really read.
    int count;
    short x, y, cx, cy;
    std::wstring caption, face;
    WORD points, weight;
    BYTE italic, charset;
    // Just whether the template names a menu or a window class of its own; the names themselves
    // are dropped.
    bool menu = false, ownClass = false;
    std::vector<TemplateItem> items;
};

// Reads a name or an ordinal (kept as "#n"; the standard classes by name).
std::wstring ReadNameOrOrdinal(const WORD*& p) {
    // A single zero word means no name. The comma moves the caller's pointer past it before the
    // empty string is returned.
    if (*p == 0) return p++, L"";
    // 0xFFFF announces an ordinal in the next word, so two words are consumed: 0xFFFF 0x0080 gives
    // "BUTTON", and an ordinal outside the map, such as 0x90, gives "#144".
    if (*p == 0xFFFF) {
        WORD ordinal = p[1];
        p += 2;
        static const std::map<WORD, std::wstring> classes = {
            {0x80, L"BUTTON"}, {0x81, L"EDIT"}, {0x82, L"STATIC"}, {0x83, L"LISTBOX"}, {0x84, L"SCROLLBAR"},
            {0x85, L"COMBOBOX"}};
        auto found = classes.find(ordinal);
        return found != classes.end() ? found->second : L"#" + std::to_wstring(ordinal);
    }
    std::wstring s((const wchar_t*)p);
    // size() leaves out the terminating zero, so one more word is skipped: "Hi" moves the pointer
    // by three.
    p += s.size() + 1;
    return s;
}

const WORD* AlignDword(const WORD* p, const BYTE* base) {
    // Rounds the offset from the start of the template, not the address. Offset 26 gives (26 + 3)
    // & ~3 = 28, and 28 stays 28.
    size_t offset = (const BYTE*)p - base;
    return (const WORD*)(base + ((offset + 3) & ~(size_t)3));
}

Template LoadTemplate() {
    Template t = {};
    // The null module means the running executable, so the dialog resource has to be linked into
    // the test program.
    HRSRC res = FindResourceExW(nullptr, (LPCWSTR)RT_DIALOG, MAKEINTRESOURCEW(IDD_CONFIG),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (!res) return t;
    const BYTE* base = (const BYTE*)LockResource(LoadResource(nullptr, res));
    const WORD* p = (const WORD*)base;
    // A plain DIALOG has its fields in another order, so it is turned away before any of them is
    // read.
    if (p[0] != 1 || p[1] != 0xFFFF) return t;  // not a DIALOGEX
    const DWORD* d = (const DWORD*)(p + 2);
    t.helpId = d[0], t.exStyle = d[1], t.style = d[2];
    p = (const WORD*)(d + 3);
    t.count = p[0];
    t.x = (short)p[1], t.y = (short)p[2], t.cx = (short)p[3], t.cy = (short)p[4];
    // The fixed part ends here, 26 bytes in: 4 for the signature, 12 for the three DWORDs and 10
    // for these five words. What follows varies in length.
    p += 5;
    // Menu, class and caption are stored in this order, and each call also moves p, so none of
    // them may be left out or swapped.
    t.menu = !ReadNameOrOrdinal(p).empty();
    t.ownClass = !ReadNameOrOrdinal(p).empty();
    t.caption = ReadNameOrOrdinal(p);
    // The font fields are there because the style has DS_SETFONT, which DialogHeader checks.
    t.points = p[0], t.weight = p[1];
    // Two single-byte fields share one word: 0x0100 gives italic 0 and charset 1, the values
    // DialogHeader expects.
    t.italic = LOBYTE(p[2]), t.charset = HIBYTE(p[2]);
    p += 3;
    t.face = ReadNameOrOrdinal(p);
    for (int i = 0; i < t.count; i++) {
        // Names and extra data can end off a DWORD boundary, but a control starts on one. The
        // first control needs this too, as it comes after the font name.
        p = AlignDword(p, base);
        TemplateItem item;
        const DWORD* h = (const DWORD*)p;
        item.helpId = h[0], item.exStyle = h[1], item.style = h[2];
        const short* s = (const short*)(h + 3);
        item.x = s[0], item.y = s[1], item.cx = s[2], item.cy = s[3];
        // The id takes 32 bits here, the space of two shorts, which is why the names start at s +
        // 6. Read as an int, 0xFFFFFFFF becomes the -1 that labels and group boxes carry.
        item.id = *(const int*)(s + 4);
        p = (const WORD*)(s + 6);
        item.cls = ReadNameOrOrdinal(p);
        item.text = ReadNameOrOrdinal(p);
        item.extra = *p++;
        // The extra data is counted in bytes, so the pointer must advance as a byte pointer; as a
        // WORD pointer it would move twice as far.
        p = (const WORD*)((const BYTE*)p + item.extra);
        t.items.push_back(item);
    }
    return t;
}

// Nine kinds and UNKNOWN, which KindOf returns when nothing matches and which no control may have.
// CHECK2 differs from CHECK by BS_MULTILINE, so its text can wrap.
enum Kind { LABEL, VALUE, GROUP, DROPDOWN, TRACKBAR, CHECK, CHECK2, PUSH, DEFPUSH, UNKNOWN };

// The kind of a control from its class and its style beyond WS_CHILD | WS_VISIBLE.
Kind KindOf(const TemplateItem& item) {
    // The remaining style is compared as a whole, so one unexpected bit makes a control UNKNOWN.
    // The two bits removed here are checked separately in EveryControlIsOfOneKind.
    const DWORD s = item.style & ~(WS_CHILD | WS_VISIBLE);
    const std::wstring& c = item.cls;
    // SS_LEFT is zero, so a label is a static control with WS_GROUP alone.
    if (c == L"STATIC" && s == (WS_GROUP | SS_LEFT)) return LABEL;
    if (c == L"STATIC" && s == (WS_GROUP | SS_RIGHT)) return VALUE;
    if (c == L"BUTTON" && s == BS_GROUPBOX) return GROUP;
    if (c == L"COMBOBOX" && s == (WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST)) return DROPDOWN;
    // The resource compiler writes class names in capitals; window classes match either way.
    if (_wcsicmp(c.c_str(), L"msctls_trackbar32") == 0 && s == (WS_TABSTOP | TBS_AUTOTICKS)) return TRACKBAR;
    if (c == L"BUTTON" && s == (WS_TABSTOP | BS_AUTOCHECKBOX)) return CHECK;
    if (c == L"BUTTON" && s == (WS_TABSTOP | BS_MULTILINE | BS_AUTOCHECKBOX)) return CHECK2;
    // BS_PUSHBUTTON is zero as well, so this matches a button with nothing but WS_TABSTOP.
    if (c == L"BUTTON" && s == (WS_TABSTOP | BS_PUSHBUTTON)) return PUSH;
    if (c == L"BUTTON" && s == (WS_TABSTOP | BS_DEFPUSHBUTTON)) return DEFPUSH;
    return UNKNOWN;
}

TEST(Template, DialogHeader) {
    Template t = LoadTemplate();
    // Stops at once if the template was not loaded, instead of reporting each field of an empty
    // one.
    ASSERT_EQ(t.count, 51);
    EXPECT_EQ(t.style, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_MODALFRAME |
                               DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    // Sizes and positions are in dialog units, which Windows scales by the dialog font, not in
    // pixels.
    EXPECT_EQ(t.cx, 480);
    EXPECT_EQ(t.cy, 400);
    EXPECT_FALSE(t.menu);
    EXPECT_FALSE(t.ownClass);
    EXPECT_EQ(t.caption, L"Phonara PNX-07 Configuration");
    EXPECT_EQ(t.face, L"MS Shell Dlg");
    EXPECT_EQ(t.points, 8);
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 1);
}

TEST(Template, EveryControlIsOfOneKind) {
    Template t = LoadTemplate();
    ASSERT_EQ(t.items.size(), 51u);
    std::map<Kind, int> kinds;
    for (size_t i = 0; i < t.items.size(); i++) {
        const TemplateItem& item = t.items[i];
        SCOPED_TRACE(testing::Message() << "control " << i + 1 << " id " << item.id);
        Kind kind = KindOf(item);
        kinds[kind]++;
        EXPECT_NE(kind, UNKNOWN) << std::hex << item.style;
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_EQ(item.extra, 0);
        // These controls share the id -1, so they cannot be told apart by id.
        if (kind == LABEL || kind == GROUP) {
            EXPECT_EQ(item.id, -1);
        }
        // A label's mnemonic reaches the control right after it.
        if (kind == LABEL) {
            // A label in last place would make the next line read past the end of the vector, so
            // this must stop the test.
            ASSERT_LT(i + 1, t.items.size());
            EXPECT_NE(t.items[i + 1].style & WS_TABSTOP, 0u);
            EXPECT_NE(item.text.find(L'&'), std::wstring::npos);
        }
        // A value label follows its trackbar and takes the next id.
        if (kind == VALUE) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(KindOf(t.items[i - 1]), TRACKBAR);
            // For example, trackbar 1010 has the value label 1011, and 1034 has 1035.
            EXPECT_EQ(item.id, t.items[i - 1].id + 1);
            EXPECT_TRUE(item.text.empty());
        }
    }
    // The 15 labels serve the 12 trackbars and 3 dropdowns. The nine counts add up to 51, the
    // whole template, and a kind that never occurred reads as 0.
    EXPECT_EQ(kinds[LABEL], 15);
    EXPECT_EQ(kinds[VALUE], 12);
    EXPECT_EQ(kinds[GROUP], 3);
    EXPECT_EQ(kinds[DROPDOWN], 3);
    EXPECT_EQ(kinds[TRACKBAR], 12);
    EXPECT_EQ(kinds[CHECK], 1);
    EXPECT_EQ(kinds[CHECK2], 1);
    EXPECT_EQ(kinds[PUSH], 3);
    EXPECT_EQ(kinds[DEFPUSH], 1);
}

// Every control in template order, which is also the tab order.
struct ExpectedControl {
    int id;
    Kind kind;
    const wchar_t* text;
    short x, y, cx, cy;
};

TEST(Template, EveryControlHasItsIdTextAndPlace) {
    // Rows are compared by position, so a control added in the middle needs its row at the same
    // place. A trackbar or dropdown below its label sits 11 units lower, as in 36 and 47, and
    // slider blocks within a box repeat every 32 units. A dropdown's height includes its opened
    // list, which is why 1036, from 167 to 227, seems to overlap 1038 at 199.
    const ExpectedControl expected[] = {
        //  id    kind      text                                                     x    y    w    h
        {   -1, LABEL,    L"&Voice:",                                                7,   9,  50,   8},  // 1
        { 1001, DROPDOWN, L"",                                                      60,   7, 180, 160},  // 2
        { 1002, CHECK,    L"Apply settin&gs to all voices",                        250,   8, 220,  10},  // 3
        {   -1, GROUP,    L"Voice settings",                                         7,  24, 230, 330},  // 4
        {   -1, LABEL,    L"&Pitch:",                                               14,  36, 120,   8},  // 5
        { 1010, TRACKBAR, L"",                                                      14,  47, 170,  15},  // 6
        { 1011, VALUE,    L"",                                                     190,  36,  40,   8},  // 7
        {   -1, LABEL,    L"&Inflection:",                                          14,  68, 120,   8},  // 8
        { 1012, TRACKBAR, L"",                                                      14,  79, 170,  15},  // 9
        { 1013, VALUE,    L"",                                                     190,  68,  40,   8},  // 10
        {   -1, LABEL,    L"&Head size:",                                           14, 100, 120,   8},  // 11
        { 1014, TRACKBAR, L"",                                                      14, 111, 170,  15},  // 12
        { 1015, VALUE,    L"",                                                     190, 100,  40,   8},  // 13
        {   -1, LABEL,    L"&Breathiness:",                                         14, 132, 120,   8},  // 14
        { 1016, TRACKBAR, L"",                                                      14, 143, 170,  15},  // 15
        { 1017, VALUE,    L"",                                                     190, 132,  40,   8},  // 16
        {   -1, LABEL,    L"&Richness:",                                            14, 164, 120,   8},  // 17
        { 1018, TRACKBAR, L"",                                                      14, 175, 170,  15},  // 18
        { 1019, VALUE,    L"",                                                     190, 164,  40,   8},  // 19
        {   -1, LABEL,    L"&Smoothness:",                                          14, 196, 120,   8},  // 20
        { 1020, TRACKBAR, L"",                                                      14, 207, 170,  15},  // 21
        { 1021, VALUE,    L"",                                                     190, 196,  40,   8},  // 22
        {   -1, LABEL,    L"&Loudness:",                                            14, 228, 120,   8},  // 23
        { 1022, TRACKBAR, L"",                                                      14, 239, 170,  15},  // 24
        { 1023, VALUE,    L"",                                                     190, 228,  40,   8},  // 25
        {   -1, GROUP,    L"Advanced",                                              14, 262, 216,  80},  // 26
        {   -1, LABEL,    L"Lar&yngealization:",                                    21, 274, 130,   8},  // 27
        { 1024, TRACKBAR, L"",                                                      21, 285, 170,  15},  // 28
        { 1025, VALUE,    L"",                                                     195, 274,  30,   8},  // 29
        {   -1, LABEL,    L"&Assertiveness:",                                       21, 306, 130,   8},  // 30
        { 1026, TRACKBAR, L"",                                                      21, 317, 170,  15},  // 31
        { 1027, VALUE,    L"",                                                     195, 306,  30,   8},  // 32
        {   -1, GROUP,    L"Global",                                               245,  24, 228, 204},  // 33
        { 1037, CHECK2,   L"Allo&w SAPI5 apps to control rate, pitch and volume",  252,  36, 214,  20},  // 34
        {   -1, LABEL,    L"Rat&e % (25 to 400):",                                 252,  60, 140,   8},  // 35
        { 1030, TRACKBAR, L"",                                                     252,  71, 190,  15},  // 36
        { 1031, VALUE,    L"",                                                     400,  60,  60,   8},  // 37
        {   -1, LABEL,    L"Volume &dB (-40 to 12):",                              252,  92, 140,   8},  // 38
        { 1032, TRACKBAR, L"",                                                     252, 103, 190,  15},  // 39
        { 1033, VALUE,    L"",                                                     400,  92,  60,   8},  // 40
        {   -1, LABEL,    L"Rate b&oost % (0 to 200):",                            252, 124, 140,   8},  // 41
        { 1034, TRACKBAR, L"",                                                     252, 135, 190,  15},  // 42
        { 1035, VALUE,    L"",                                                     400, 124,  60,   8},  // 43
        {   -1, LABEL,    L"De&fault firmware:",                                   252, 156, 110,   8},  // 44
        { 1036, DROPDOWN, L"",                                                     252, 167, 100,  60},  // 45
        {   -1, LABEL,    L"Diagnostic log for b&ug reports:",                     252, 188, 160,   8},  // 46
        { 1038, DROPDOWN, L"",                                                     252, 199, 214,  60},  // 47
        { 1040, PUSH,     L"Reset &this voice",                                      7, 372,  90,  14},  // 48
        { 1041, PUSH,     L"Reset all setti&ngs",                                  102, 372, 100,  14},  // 49
        { 1042, PUSH,     L"Play sa&mple",                                         207, 372,  80,  14},  // 50
        {    1, DEFPUSH,  L"&Close",                                               400, 372,  73,  14},  // 51
    };
    Template t = LoadTemplate();
    // Both lists must be equally long before the loop, which uses one index for both.
    ASSERT_EQ(t.items.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < t.items.size(); i++) {
        const TemplateItem& item = t.items[i];
        const ExpectedControl& e = expected[i];
        SCOPED_TRACE(testing::Message() << "control " << i + 1);
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(KindOf(item), e.kind);
        // Compared with the ampersands, so moving a mnemonic to another letter fails too.
        EXPECT_EQ(item.text, e.text);
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        EXPECT_EQ(item.cx, e.cx);
        EXPECT_EQ(item.cy, e.cy);
    }
}

TEST(Template, ControlsInTabOrder) {
    Template t = LoadTemplate();
    std::vector<int> order;
    for (const TemplateItem& item : t.items)
        if (item.style & WS_TABSTOP) order.push_back(item.id);
    // Follows the template, not the ids: check box 1037 comes before 1030 because it is the first
    // control in the "Global" box.
    const std::vector<int> expected = {1001, 1002, 1010, 1012, 1014, 1016, 1018, 1020, 1022, 1024, 1026, 1037,
                                       1030, 1032, 1034, 1036, 1038, 1040, 1041, 1042, IDOK};
    EXPECT_EQ(order, expected);
    // The "Advanced" box lies inside "Voice settings".
    const TemplateItem *voice = nullptr, *advanced = nullptr;
    // Found by caption, since group boxes have no id of their own. The pointers stay valid because
    // t.items is not changed after loading.
    for (const TemplateItem& item : t.items) {
        if (item.text == L"Voice settings") voice = &item;
        if (item.text == L"Advanced") advanced = &item;
    }
    // Both boxes must be found before the lines below use the pointers.
    ASSERT_TRUE(voice && advanced);
    EXPECT_GE(advanced->x, voice->x);
    EXPECT_GE(advanced->y, voice->y);
    // With the expected layout the right edges are 14 + 216 = 230 against 7 + 230 = 237, and the
    // bottom edges 262 + 80 = 342 against 24 + 330 = 354.
    EXPECT_LE(advanced->x + advanced->cx, voice->x + voice->cx);
    EXPECT_LE(advanced->y + advanced->cy, voice->y + voice->cy);
}

}  // namespace
