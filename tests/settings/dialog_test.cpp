// The configuration dialog driven as a user would: what it shows with and
// without stored settings, and what each action leaves in the registry.
#include <functional>
#include <set>
#include <wctype.h>
#include "dialog_fixture.h"
#include "settings_store.h"
#include "voice_table.h"

using namespace settings_test;

namespace {

// The nine sliders of a voice. The label that shows a slider's value has the next id, so the text
// for 1010 is read from 1011.
const int VoiceSliders[] = {1010, 1012, 1014, 1016, 1018, 1020, 1022, 1024, 1026};
// The registry values of one voice key. A full copy of a voice stores all of them, which is why
// the tests below expect 9 values in such a key.
const wchar_t* const VoiceValues[] = {L"Pitch", L"Inflection", L"HeadSize", L"Breathiness", L"Richness",
                                      L"Smoothness", L"Loudness", L"Laryngealization", L"Assertiveness"};

// VoiceKeyPath itself is checked against literal paths in the store tests.
std::wstring KeyOfRow(int row) { return VoiceKeyPath(VoiceTable[row].voiceId, VoiceTable[row].firmwareTag); }

// Starts with the closing bracket, because the tests join it to a voice name that stops short of
// it: "Steady Silas (v2.0" followed by ")?" and the rest.
const wchar_t APPLY_QUESTION_TAIL[] =
    L")?\n\nThis replaces the voice settings of every other voice. While this box is ticked, each change you make "
    L"to pitch, inflection, head size, breathiness, richness, smoothness, loudness, laryngealization or "
    L"assertiveness applies to all voices.";

class Dialog : public DialogTest {};

TEST_F(Dialog, OpensOnDefaultsWithNothingStored) {
    Open();
    wchar_t caption[64] = {};
    GetWindowTextW(dialog, caption, 64);
    EXPECT_STREQ(caption, L"Phonara PNX-07 Configuration");

    ASSERT_EQ(SendMessageW(Item(1001), CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(ItemText(1001, 0), L"Steady Silas (v2.0)");
    EXPECT_EQ(ItemText(1001, 9), L"Tunable Tobias (v2.0)");
    EXPECT_EQ(ItemText(1001, 10), L"Steady Silas (v1.8)");
    EXPECT_EQ(ItemText(1001, 17), L"Tunable Tobias (v1.8)");
    // The item data holds the row in the voice table. The dialog goes by it when a voice is
    // selected, so it has to match the item's place for the tests that select by row.
    for (int i = 0; i < 18; i++) EXPECT_EQ(SendMessageW(Item(1001), CB_GETITEMDATA, i, 0), i);
    EXPECT_EQ(Selection(1001), 0);
    EXPECT_EQ(selectedRow, 0);

    for (int id : VoiceSliders) {
        EXPECT_EQ(Position(id), 50) << id;
        EXPECT_EQ(Text(id + 1), L"50") << id;
    }
    EXPECT_EQ(Position(1030), 100);
    EXPECT_EQ(Text(1031), L"100");
    EXPECT_EQ(Position(1032), 0);
    EXPECT_EQ(Position(1034), 0);

    ASSERT_EQ(SendMessageW(Item(1036), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(1036, 0), L"v2.0");
    EXPECT_EQ(ItemText(1036, 1), L"v1.8");
    EXPECT_EQ(Selection(1036), 0);
    ASSERT_EQ(SendMessageW(Item(1038), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(1038, 0), L"Off");
    EXPECT_EQ(ItemText(1038, 1), L"On (saves the text of everything spoken)");
    EXPECT_EQ(Selection(1038), 0);

    // With no AppControl stored the box is ticked, and that disables pitch, rate and volume. Rate
    // boost and inflection stay enabled because the box does not govern them.
    EXPECT_TRUE(Checked(1037));
    EXPECT_TRUE(appControlOn);
    EXPECT_FALSE(Enabled(1010));
    EXPECT_FALSE(Enabled(1030));
    EXPECT_FALSE(Enabled(1032));
    EXPECT_TRUE(Enabled(1034));
    EXPECT_TRUE(Enabled(1012));
    EXPECT_FALSE(Checked(1002));
    EXPECT_FALSE(applyToAllOn);
    EXPECT_EQ(Text(1040), L"Reset &this voice");

    // Opening only reads.
    EXPECT_FALSE(KeyExists(PRODUCT));
}

TEST_F(Dialog, SlidersHaveTheirRangesAndTicks) {
    Open();
    const struct {
        int id, minimum, maximum, tick;
    } sliders[] = {{1010, 0, 100, 10}, {1026, 0, 100, 10}, {1030, 25, 400, 37}, {1032, -40, 12, 5},
                   {1034, 0, 200, 20}};
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(SendMessageW(Item(s.id), TBM_GETRANGEMIN, 0, 0), s.minimum);
        EXPECT_EQ(SendMessageW(Item(s.id), TBM_GETRANGEMAX, 0, 0), s.maximum);
        EXPECT_EQ(SendMessageW(Item(s.id), TBM_GETLINESIZE, 0, 0), 1);
        EXPECT_EQ(SendMessageW(Item(s.id), TBM_GETPAGESIZE, 0, 0), 10);
        // The automatic ticks between the ends, in any order (wine keeps negative ones last).
        std::set<int> ticks, expected;
        // The count from TBM_GETNUMTICS includes the ticks at both ends, while TBM_GETTIC reaches
        // those between. A range of 0 to 100 with a tick every 10 has 11 ticks, so 9 are read.
        int count = (int)SendMessageW(Item(s.id), TBM_GETNUMTICS, 0, 0) - 2;
        for (int i = 0; i < count; i++) ticks.insert((int)SendMessageW(Item(s.id), TBM_GETTIC, i, 0));
        // The end itself is left out, since its tick is not among those read. For 25 to 400 in
        // steps of 37 this gives 62, 99 and so on up to 395, which makes 10 ticks.
        for (int t = s.minimum + s.tick; t < s.maximum; t += s.tick) expected.insert(t);
        EXPECT_EQ(ticks, expected);
    }
}

TEST_F(Dialog, WindowIsCentredOnTheScreen) {
    Open();
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, CentredOrigin(GetSystemMetrics(SM_CXSCREEN), r.right - r.left));
    EXPECT_EQ(r.top, CentredOrigin(GetSystemMetrics(SM_CYSCREEN), r.bottom - r.top));
    // The pixel size of dialog units depends on the dialog's font, so MapDialogRect does the
    // conversion. The result is compared with the client area because the window rectangle also
    // holds the frame and caption.
    RECT units = {0, 0, 480, 400};
    MapDialogRect(dialog, &units);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // A screen smaller than the window puts that edge at 0.
    EXPECT_EQ(CentredOrigin(1024, 700), 162);
    // An odd difference is rounded down: (1025 - 700) / 2 is 162.5 and gives 162, as for a screen
    // of 1024.
    EXPECT_EQ(CentredOrigin(1025, 700), 162);
    // Without the limit this would be (600 - 700) / 2 = -50, and that edge of the window would lie
    // off the screen.
    EXPECT_EQ(CentredOrigin(600, 700), 0);
    EXPECT_EQ(CentredOrigin(699, 700), 0);
}

// One stored value and the control state that it gives when the dialog opens.
struct LoadCase {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
    int control;
    int expected;  // selection, position or check state
    const wchar_t* label;  // the control's (or its value label's) text, when checked
};


TEST_F(Dialog, StoredGlobalsAreShown) {
    // The cases show how a stored value is read. The firmware tag is matched by case, so V18 falls
    // back to the first entry. Logging is on for 7 and also for -1, but a string or binary value
    // gives off. ApplyToAllVoices differs: 5 is on and -2 is off. Numbers past a slider's range
    // are held at its end, so a volume of -300 becomes -40 and a rate boost of 250 becomes 200.
    const LoadCase cases[] = {
        {L"DefaultFirmware", REG_SZ, TextBytes(L"v18"), 1036, 1, nullptr},
        {L"DefaultFirmware", REG_SZ, TextBytes(L"V18"), 1036, 0, nullptr},
        {L"DefaultFirmware", REG_SZ, TextBytes(L"v20"), 1036, 0, nullptr},
        {L"Logging", REG_DWORD, Le32(7), 1038, 1, nullptr},
        {L"Logging", REG_DWORD, Le32(-1), 1038, 1, nullptr},
        {L"Logging", REG_DWORD, Le32(0), 1038, 0, nullptr},
        {L"Logging", REG_SZ, TextBytes(L"1"), 1038, 0, nullptr},
        {L"Logging", REG_BINARY, Le32(1), 1038, 0, nullptr},
        {L"ApplyToAllVoices", REG_DWORD, Le32(5), 1002, 1, L"Rese&t all voices"},
        {L"ApplyToAllVoices", REG_DWORD, Le32(-2), 1002, 0, L"Reset &this voice"},
        {L"AppControl", REG_DWORD, Le32(0), 1037, 0, nullptr},
        {L"VolumeDB", REG_DWORD, Le32(-40), 1032, -40, L"-40"},
        {L"VolumeDB", REG_DWORD, Le32(-300), 1032, -40, L"-40"},
        {L"RatePercent", REG_DWORD, Le32(333), 1030, 333, L"333"},
        {L"RateBoost", REG_DWORD, Le32(250), 1034, 200, L"200"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " type " << c.type << " control " << c.control);
        // The key is cleared in each round, so that a value left by the case before cannot affect
        // this one.
        DeleteTree(HKEY_CURRENT_USER, PRODUCT);
        SetRaw(PRODUCT, c.name, c.type, c.data.data(), (DWORD)c.data.size());
        Open(false);
        int shown = c.control == 1036 || c.control == 1038 ? Selection(c.control)
                    : c.control == 1002 || c.control == 1037 ? (Checked(c.control) ? 1 : 0)
                                                             : Position(c.control);
        EXPECT_EQ(shown, c.expected);
        if (c.label) {
            // The label for ApplyToAllVoices is the caption of the reset button 1040, which
            // follows the box. For a slider it is the value label, such as 1033 for 1032.
            EXPECT_EQ(Text(c.control == 1002 ? 1040 : c.control + 1), c.label);
        }
        // Open overwrites the handle and TearDown destroys just the window it finds there, so each
        // window has to be destroyed before the next is opened.
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

// The sliders that SAPI 5 applications may control, with the label before each.
const struct {
    int slider;
    const wchar_t* label;
    // The letter after the ampersand in the label, in lower case: "Rat&e" gives e.
    wchar_t mnemonic;
} AppControlled[] = {
    {1010, L"&Pitch:", L'p'},
    {1030, L"Rat&e % (25 to 400):", L'e'},
    {1032, L"Volume &dB (-40 to 12):", L'd'},
};

class AppControl : public DialogTest {
protected:
    // The previous window in z-order, which among a dialog's controls follows their order in the
    // template. The dialog manager relies on the same order, since a label's mnemonic moves the
    // focus to the control after it.
    HWND LabelBefore(int id) { return GetWindow(Item(id), GW_HWNDPREV); }
    std::wstring TextOf(HWND window) {
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        return text;
    }
    // Each slider, its label and its value label are enabled together; the
    // neighbours (inflection and rate boost) always are.
    void ExpectSlidersEnabled(bool enabled) {
        for (const auto& s : AppControlled) {
            SCOPED_TRACE(s.slider);
            EXPECT_EQ(Enabled(s.slider), enabled);
            EXPECT_EQ(TextOf(LabelBefore(s.slider)), s.label);
            EXPECT_EQ(IsWindowEnabled(LabelBefore(s.slider)) != FALSE, enabled);
            EXPECT_EQ(Enabled(s.slider + 1), enabled);
        }
        for (int id : {1012, 1034}) {
            EXPECT_TRUE(Enabled(id) && Enabled(id + 1) && IsWindowEnabled(LabelBefore(id))) << id;
        }
    }
    // Alt and the key, as the dialog manager gets it with the focus on the Close button.
    HWND FocusAfterAlt(wchar_t key) {
        // A known start: if no control answers the key, the focus is still on IDOK, and callers
        // compare with that.
        SetFocus(Item(IDOK));
        MSG msg = {};
        msg.hwnd = Item(IDOK);
        msg.message = WM_SYSCHAR;
        msg.wParam = key;
        msg.lParam = 0x20000001;  // Alt held, one repeat
        IsDialogMessageW(dialog, &msg);
        return GetFocus();
    }
};

TEST_F(AppControl, OffEnablesTheThreeSlidersWithTheirLabels) {
    SetDword(PRODUCT, L"AppControl", 0);
    Open();
    EXPECT_FALSE(appControlOn);
    ExpectSlidersEnabled(true);

    Click(1037);
    EXPECT_TRUE(Checked(1037));
    EXPECT_TRUE(appControlOn);
    EXPECT_EQ(GetDword(PRODUCT, L"AppControl"), 1);
    ExpectSlidersEnabled(false);

    Click(1037);
    EXPECT_FALSE(Checked(1037));
    EXPECT_EQ(GetDword(PRODUCT, L"AppControl"), 0);
    ExpectSlidersEnabled(true);

    // A reset of everything brings AppControl back on, and the labels follow.
    MessageBoxAnswerer boxes;
    // Queued before the click, since the question is asked and answered while Click is still
    // running.
    boxes.Queue(IDYES);
    Click(1041);
    ExpectSlidersEnabled(false);
}

// A disabled slider's mnemonic reaches nothing, rather than the next control
// (inflection or rate boost), whose arrow keys would store a setting.
TEST_F(AppControl, MnemonicsReachOnlyTheirOwnSlider) {
    Open();
    // A mnemonic of an enabled slider has to work first. If the dialog manager answered none at
    // all, the focus would stay on the Close button and the checks for the disabled sliders would
    // pass without proving anything.
    ASSERT_EQ(FocusAfterAlt(L'i'), Item(1012));  // the dialog manager answers mnemonics here
    for (const auto& s : AppControlled) EXPECT_EQ(FocusAfterAlt(s.mnemonic), Item(IDOK)) << s.slider;
    Click(1037);
    for (const auto& s : AppControlled) EXPECT_EQ(FocusAfterAlt(s.mnemonic), Item(s.slider)) << s.slider;
}

TEST_F(Dialog, SelectingAVoiceLoadsItsSliders) {
    SetDword(KeyOfRow(10), L"Pitch", 70);
    SetDword(KeyOfRow(10), L"Assertiveness", 120);
    SetDword(PRODUCT, L"RatePercent", 200);
    Open();
    Select(1001, 10);
    EXPECT_EQ(selectedRow, 10);
    EXPECT_EQ(Position(1010), 70);
    EXPECT_EQ(Text(1011), L"70");
    EXPECT_EQ(Position(1026), 100);
    EXPECT_EQ(Position(1012), 50);
    EXPECT_FALSE(Enabled(1010));  // app control stays on

    // The same row under the other firmware is another voice.
    Select(1001, 0);
    EXPECT_EQ(Position(1010), 50);
    // The rate belongs to the product key and not to a voice, so it stays at 200 while the pitch
    // goes back to row 0's default.
    EXPECT_EQ(Position(1030), 200);

    // A drop-down notification is not a selection.
    SendMessageW(Item(1001), CB_SETCURSEL, 10, 0);
    // CB_SETCURSEL sends no notification, so the list now shows row 10 while the dialog still
    // works on row 0. Had it loaded the voice on this code, selectedRow would be 10 and the pitch
    // 70.
    EXPECT_EQ(Command(1001, CBN_DROPDOWN), FALSE);
    EXPECT_EQ(selectedRow, 0);
    EXPECT_EQ(Position(1010), 50);
}

// Item data that is no row of the voice table (another process can set it)
// selects nothing, as a list without a selection does.
TEST_F(Dialog, VoiceListDataOutsideTheTableSelectsNothing) {
    SetDword(KeyOfRow(3), L"Pitch", 30);
    Open(false);
    Select(1001, 3);
    ASSERT_EQ(Position(1010), 30);
    // 18 is the first number past the rows 0 to 17. The negative case is -2 because -1 equals
    // CB_ERR, which the list also gives when nothing is selected.
    for (LPARAM data : {18, 100000, -2}) {
        SCOPED_TRACE(data);
        SendMessageW(Item(1001), CB_SETITEMDATA, 7, data);
        SendMessageW(Item(1001), CB_SETCURSEL, 7, 0);
        EXPECT_EQ(Command(1001, CBN_SELCHANGE), TRUE);
        EXPECT_EQ(selectedRow, 3);
        EXPECT_EQ(Position(1010), 30);
        EXPECT_EQ(Text(1011), L"30");
    }
    for (int row = 0; row < 18; row++) EXPECT_EQ(KeyExists(KeyOfRow(row)), row == 3) << row;
    EXPECT_EQ(CountValues(KeyOfRow(3)), 1);

    // The dialog goes on with the voice it had, and a table row selects again.
    MoveSlider(1012, 61);
    // The list still shows item 7, but the move is stored for row 3, which is still the dialog's
    // current voice.
    EXPECT_EQ(GetDword(KeyOfRow(3), L"Inflection"), 61);
    EXPECT_FALSE(KeyExists(KeyOfRow(7)));
    SendMessageW(Item(1001), CB_SETITEMDATA, 7, 7);
    Select(1001, 7);
    EXPECT_EQ(selectedRow, 7);
}

TEST_F(Dialog, PitchMoveWritesTheSelectedVoiceOnly) {
    SetDword(PRODUCT, L"AppControl", 0);
    Open();
    Select(1001, 3);
    MoveSlider(1010, 73);
    EXPECT_EQ(Text(1011), L"73");
    EXPECT_EQ(GetDword(KeyOfRow(3), L"Pitch"), 73);
    EXPECT_EQ(CountValues(KeyOfRow(3)), 1);
    for (int row = 0; row < 18; row++)
        EXPECT_EQ(KeyExists(KeyOfRow(row)), row == 3) << row;

    // A key press on a slider moves it one line and notifies the dialog.
    SetFocus(Item(1024));
    // Unlike MoveSlider, this sends the dialog nothing itself. The trackbar moves by its line
    // size, from 50 to 51, and sends the scroll message to its parent, so this covers the real
    // path of a key press.
    SendMessageW(Item(1024), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(Item(1024), WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(Position(1024), 51);
    EXPECT_EQ(Text(1025), L"51");
    EXPECT_EQ(GetDword(KeyOfRow(3), L"Laryngealization"), 51);
}

TEST_F(Dialog, GlobalSlidersWriteTheProductKey) {
    Open();
    MoveSlider(1030, 250);
    MoveSlider(1032, -12);
    MoveSlider(1034, 150);
    EXPECT_EQ(Text(1033), L"-12");
    EXPECT_EQ(GetDword(PRODUCT, L"RatePercent"), 250);
    // The raw bytes show how a negative number is stored: -12 becomes the DWORD 0xFFFFFFF4, with
    // the bytes F4 FF FF FF.
    EXPECT_EQ(GetRaw(PRODUCT, L"VolumeDB").bytes, Le32(-12));
    EXPECT_EQ(GetDword(PRODUCT, L"RateBoost"), 150);
    EXPECT_FALSE(KeyExists(VOICES));

    // Every kind of scroll notification stores the position it finds, a drag once per move.
    const WORD codes[] = {TB_LINEDOWN, TB_PAGEUP, TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK, TB_TOP};
    int position = 40;
    for (WORD code : codes) {
        // A new position for each code, from 47 up to 89, so a code that stored nothing would
        // leave the previous number behind and fail.
        position += 7;
        SendMessageW(Item(1030), TBM_SETPOS, TRUE, position);
        // The position in wParam is 0 even for the thumb codes, so the expected number has to come
        // from the slider itself.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(code, 0), (LPARAM)Item(1030));
        EXPECT_EQ(GetDword(PRODUCT, L"RatePercent"), position) << code;
        EXPECT_EQ(Text(1031), std::to_wstring(position));
    }
}

TEST_F(Dialog, ApplyToAllAnsweredNoChangesNothing) {
    MessageBoxAnswerer boxes;
    Open();
    boxes.Queue(IDNO);
    Click(1002);
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenMessageBox& box = boxes.seen[0];
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.caption, L"Phonara PNX-07 Configuration");
    EXPECT_EQ(box.text, std::wstring(L"Give all 18 Phonara voices the voice settings of Steady Silas (v2.0") +
                            APPLY_QUESTION_TAIL);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    // No is the default, so pressing Enter at once does not overwrite the other voices.
    EXPECT_EQ(box.defaultButton, IDNO);
    EXPECT_EQ(box.focusedButton, IDNO);
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_QUESTION));

    // The click ticks the box before the question is asked. On No the dialog has to take the tick
    // back, or the box would disagree with applyToAllOn.
    EXPECT_FALSE(Checked(1002));
    EXPECT_FALSE(applyToAllOn);
    EXPECT_EQ(Text(1040), L"Reset &this voice");
    EXPECT_FALSE(KeyExists(PRODUCT));
}

TEST_F(Dialog, ApplyToAllAnsweredYesCopiesTheSelectedVoice) {
    SetDword(KeyOfRow(12), L"Pitch", 70);
    // Past the slider's range. The copies get the limited number, 100, and not the stored 200.
    SetDword(KeyOfRow(12), L"Richness", 200);
    // Row 12 has no Smoothness, so the copy replaces this 5 with the default 50.
    SetDword(KeyOfRow(1), L"Smoothness", 5);
    SetDword(PRODUCT, L"AppControl", 0);
    MessageBoxAnswerer boxes;
    Open();
    Select(1001, 12);
    boxes.Queue(IDYES);
    Click(1002);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text,
              std::wstring(L"Give all 18 Phonara voices the voice settings of Mighty Magnus (v1.8") +
                  APPLY_QUESTION_TAIL);
    EXPECT_TRUE(Checked(1002));
    EXPECT_TRUE(applyToAllOn);
    EXPECT_EQ(GetDword(PRODUCT, L"ApplyToAllVoices"), 1);
    EXPECT_EQ(Text(1040), L"Rese&t all voices");
    for (int row = 0; row < 18; row++) {
        SCOPED_TRACE(row);
        // The selected voice is filled up as well: row 12 had two values and ends with nine.
        EXPECT_EQ(CountValues(KeyOfRow(row)), 9);
        for (const wchar_t* value : VoiceValues) {
            int32_t expected = std::wstring(value) == L"Pitch" ? 70 : std::wstring(value) == L"Richness" ? 100 : 50;
            EXPECT_EQ(GetDword(KeyOfRow(row), value), expected) << value;
        }
    }

    // While it is on, a voice slider writes all 18 voices.
    MoveSlider(1010, 22);
    MoveSlider(1030, 300);
    for (int row = 0; row < 18; row++) EXPECT_EQ(GetDword(KeyOfRow(row), L"Pitch"), 22) << row;
    EXPECT_EQ(GetDword(PRODUCT, L"RatePercent"), 300);

    // Clearing asks nothing and keeps the copies.
    Click(1002);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_FALSE(applyToAllOn);
    EXPECT_EQ(GetDword(PRODUCT, L"ApplyToAllVoices"), 0);
    EXPECT_EQ(Text(1040), L"Reset &this voice");
    // With the box cleared the move reaches row 12 alone, the selected voice. Row 0 keeps the 22
    // from the move before.
    MoveSlider(1010, 40);
    EXPECT_EQ(GetDword(KeyOfRow(12), L"Pitch"), 40);
    EXPECT_EQ(GetDword(KeyOfRow(0), L"Pitch"), 22);
}

// The selected voice has no key here. The copy then writes the default 50 as real values, for the
// selected voice too, so all 18 keys come into being.
TEST_F(Dialog, ApplyToAllYesWithNothingStoredWritesFifty) {
    MessageBoxAnswerer boxes;
    Open();
    boxes.Queue(IDYES);
    Click(1002);
    for (int row = 0; row < 18; row++)
        for (const wchar_t* value : VoiceValues) EXPECT_EQ(GetDword(KeyOfRow(row), value), 50) << row;
}

// The copy reads the selected voice's key again rather than taking the sliders.
TEST_F(Dialog, ApplyToAllCopiesWhatTheKeyHolds) {
    MessageBoxAnswerer boxes;
    Open();
    SetDword(KeyOfRow(0), L"Pitch", 33);  // stored behind the dialog's back; the slider still shows 50
    // Makes sure the two sources differ, 33 in the key and 50 on the slider, so the result tells
    // which was copied.
    ASSERT_EQ(Position(1010), 50);
    boxes.Queue(IDYES);
    Click(1002);
    for (int row = 0; row < 18; row++) EXPECT_EQ(GetDword(KeyOfRow(row), L"Pitch"), 33) << row;
}

TEST_F(Dialog, ResetThisVoiceDeletesOnlyItsKey) {
    SetDword(KeyOfRow(0), L"Pitch", 10);
    // Row 10 is the same voice name under the other firmware, so a reset that went by name alone
    // would lose this value.
    SetDword(KeyOfRow(10), L"Pitch", 20);
    SetDword(PRODUCT, L"RatePercent", 200);
    Open();
    EXPECT_EQ(Position(1010), 10);
    Click(1040);
    EXPECT_FALSE(KeyExists(KeyOfRow(0)));
    EXPECT_EQ(GetDword(KeyOfRow(10), L"Pitch"), 20);
    EXPECT_EQ(GetDword(PRODUCT, L"RatePercent"), 200);
    EXPECT_EQ(Position(1010), 50);
    EXPECT_EQ(Text(1011), L"50");
}

TEST_F(Dialog, ResetAllVoicesKeepsForeignKeysAndGlobals) {
    SetDword(PRODUCT, L"ApplyToAllVoices", 1);
    SetDword(PRODUCT, L"Logging", 1);
    for (int row = 0; row < 18; row++) SetDword(KeyOfRow(row), L"Pitch", row);
    // A subkey that no row of the table names. The reset deletes the keys of the 18 rows, not
    // everything under the voices key, so this one stays.
    SetDword(VoicePath(L"v30_silas"), L"Pitch", 99);
    Open();
    Select(1001, 5);
    EXPECT_EQ(Text(1040), L"Rese&t all voices");
    // The same button as for one voice: with ApplyToAllVoices on it takes in the whole table,
    // although row 5 is selected.
    Click(1040);
    for (int row = 0; row < 18; row++) EXPECT_FALSE(KeyExists(KeyOfRow(row))) << row;
    EXPECT_EQ(GetDword(VoicePath(L"v30_silas"), L"Pitch"), 99);
    EXPECT_EQ(GetDword(PRODUCT, L"Logging"), 1);
    EXPECT_EQ(Position(1010), 50);
}

// Gives seven values of the product key something other than their defaults, so that a reset has
// to change each of them. The count of 7 in the test of the answer No depends on this list.
void StoreEverything() {
    SetDword(PRODUCT, L"RatePercent", 200);
    SetDword(PRODUCT, L"VolumeDB", -10);
    SetDword(PRODUCT, L"RateBoost", 20);
    SetText(PRODUCT, L"DefaultFirmware", L"v18");
    SetDword(PRODUCT, L"ApplyToAllVoices", 1);
    SetDword(PRODUCT, L"AppControl", 0);
    SetDword(PRODUCT, L"Logging", 1);
    for (int row = 0; row < 18; row++) SetDword(KeyOfRow(row), L"Pitch", 60);
}

TEST_F(Dialog, ResetAllSettingsAnsweredNoChangesNothing) {
    StoreEverything();
    MessageBoxAnswerer boxes;
    Open();
    boxes.Queue(IDNO);
    Click(1041);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text,
              L"Reset every voice and every setting, including the diagnostic log, to the Phonara PNX-07 defaults?");
    EXPECT_EQ(boxes.seen[0].caption, L"Phonara PNX-07 Configuration");
    EXPECT_EQ(boxes.seen[0].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(boxes.seen[0].defaultButton, IDNO);
    EXPECT_EQ(boxes.seen[0].icon, LoadIconW(nullptr, IDI_QUESTION));
    EXPECT_EQ(CountValues(PRODUCT), 7);
    for (int row = 0; row < 18; row++) EXPECT_EQ(GetDword(KeyOfRow(row), L"Pitch"), 60);
    EXPECT_EQ(Position(1030), 200);
    EXPECT_TRUE(applyToAllOn);
}

TEST_F(Dialog, ResetAllSettingsAnsweredYesRestoresTheDefaults) {
    StoreEverything();
    MessageBoxAnswerer boxes;
    Open();
    Select(1001, 4);
    boxes.Queue(IDYES);
    Click(1041);
    EXPECT_EQ(boxes.seen.size(), 1u);
    // The key itself stays, emptied of values, while the voices key under it is removed.
    EXPECT_TRUE(KeyExists(PRODUCT));
    EXPECT_EQ(CountValues(PRODUCT), 0);
    EXPECT_FALSE(KeyExists(VOICES));

    EXPECT_EQ(selectedRow, 4);
    EXPECT_EQ(Selection(1001), 4);
    for (int id : VoiceSliders) EXPECT_EQ(Position(id), 50) << id;
    EXPECT_EQ(Position(1030), 100);
    EXPECT_EQ(Position(1032), 0);
    EXPECT_EQ(Position(1034), 0);
    EXPECT_EQ(Text(1031), L"100");
    EXPECT_TRUE(Checked(1037));
    EXPECT_FALSE(Enabled(1010) || Enabled(1030) || Enabled(1032));
    EXPECT_FALSE(Checked(1002));
    EXPECT_FALSE(applyToAllOn);
    EXPECT_EQ(Text(1040), L"Reset &this voice");
    EXPECT_EQ(Selection(1036), 0);
    EXPECT_EQ(Selection(1038), 0);
}

TEST_F(Dialog, ResetAllSettingsKeepsVoicesWithAForeignSubkey) {
    StoreEverything();
    SetDword(VoicePath(L"custom"), L"Pitch", 1);
    MessageBoxAnswerer boxes;
    Open();
    boxes.Queue(IDYES);
    Click(1041);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(CountValues(PRODUCT), 0);
    // The voices key went in the test above, where nothing was left in it. Here the subkey custom
    // remains, so its parent has to remain as well.
    EXPECT_TRUE(KeyExists(VOICES));
    EXPECT_EQ(GetDword(VoicePath(L"custom"), L"Pitch"), 1);
    for (int row = 0; row < 18; row++) EXPECT_FALSE(KeyExists(KeyOfRow(row))) << row;
}

TEST_F(Dialog, ResetAllSettingsWithoutProductKeyOnlyReloads) {
    MessageBoxAnswerer boxes;
    Open();
    // Creates the product key and takes the slider off its default, so that the reload shows when
    // it returns from 30 to 0.
    MoveSlider(1034, 30);
    DeleteTree(HKEY_CURRENT_USER, PRODUCT);
    boxes.Queue(IDYES);
    Click(1041);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_FALSE(KeyExists(PRODUCT));
    EXPECT_EQ(Position(1034), 0);
}

// What the system says of a status, without its line end.
std::wstring SystemText(LSTATUS status) {
    wchar_t text[512] = {};
    // Inserts are ignored because some system messages hold placeholders and no arguments are
    // given for them. If the call fails, the zeroed buffer gives an empty string.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)status, 0, text, 512,
                   nullptr);
    std::wstring s = text;
    while (!s.empty() && iswspace(s.back())) s.pop_back();
    return s;
}

// The one message of a refused store: owned by the dialog, naming the value,
// its key and the system's reason, with an OK button.
void ExpectRefusal(const SeenMessageBox& box, HWND dialog, const wchar_t* valueName, const std::wstring& keyPath) {
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.caption, L"Phonara PNX-07 Configuration");
    EXPECT_NE(box.text.find(std::wstring(L"\"") + valueName + L"\""), std::wstring::npos) << box.text;
    EXPECT_NE(box.text.find(L"HKEY_CURRENT_USER\\" + keyPath + L":"), std::wstring::npos) << box.text;
    // An empty reason would be found in any text, so the next check would pass without proving
    // anything.
    ASSERT_FALSE(SystemText(ERROR_ACCESS_DENIED).empty());
    EXPECT_NE(box.text.find(SystemText(ERROR_ACCESS_DENIED)), std::wstring::npos) << box.text;
    EXPECT_EQ(box.buttons, (std::vector<int>{IDOK}));
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_WARNING));
}

class StoreRefused : public DialogTest {};

// A refused store leaves the control as the user set it and is told once in a
// dialog session; a new session tells again.
TEST_F(StoreRefused, IsReportedOncePerSession) {
    // Has to come before DenyWrites, which locks the key against this store as well. The 40 is
    // what the key must still hold after the refused move to 70.
    SetDword(KeyOfRow(0), L"Inflection", 40);
    DenyWrites(KeyOfRow(0));
    MessageBoxAnswerer boxes;
    Open();
    MoveSlider(1012, 70);
    ASSERT_EQ(boxes.seen.size(), 1u);
    ExpectRefusal(boxes.seen[0], dialog, L"Inflection", KeyOfRow(0));
    EXPECT_EQ(Position(1012), 70);
    EXPECT_EQ(Text(1013), L"70");
    EXPECT_EQ(GetDword(KeyOfRow(0), L"Inflection"), 40);

    // Later refusals show nothing; stores that work still happen.
    MoveSlider(1014, 20);
    MoveSlider(1012, 75);
    // This goes to the product key, which is not locked, so it is stored although the voice key
    // refuses.
    MoveSlider(1034, 30);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(Position(1014), 20);
    EXPECT_EQ(CountValues(KeyOfRow(0)), 1);
    EXPECT_EQ(GetDword(PRODUCT, L"RateBoost"), 30);

    DestroyWindow(dialog);
    dialog = nullptr;
    Open();
    EXPECT_EQ(Position(1012), 40);  // the next load shows what is stored
    MoveSlider(1016, 5);
    ASSERT_EQ(boxes.seen.size(), 2u);
    ExpectRefusal(boxes.seen[1], dialog, L"Breathiness", KeyOfRow(0));
}

// Every way the dialog stores a setting tells of its refusal.
TEST_F(StoreRefused, EveryStoreTellsOfIt) {
    MessageBoxAnswerer boxes;
    const struct {
        const char* what;
        int lockedRow;  // -1 for the product key
        bool applyToAll;  // stored as on before the dialog opens
        std::function<void()> act;
        const wchar_t* valueName;
        size_t boxes;  // the refusal, after any question
    } cases[] = {
        {"rate slider", -1, false, [&] { MoveSlider(1030, 250); }, L"RatePercent", 1},
        {"volume slider", -1, false, [&] { MoveSlider(1032, -5); }, L"VolumeDB", 1},
        {"app control", -1, false, [&] { Click(1037); }, L"AppControl", 1},
        {"log list", -1, false, [&] { Select(1038, 1); }, L"Logging", 1},
        {"default firmware", -1, false, [&] { Select(1036, 1); }, L"DefaultFirmware", 1},
        {"apply to all cleared", -1, true, [&] { Click(1002); }, L"ApplyToAllVoices", 1},
        {"voice slider", 0, false, [&] { MoveSlider(1010, 20); }, L"Pitch", 1},
        {"voice slider, all voices", 5, true, [&] { MoveSlider(1026, 20); }, L"Assertiveness", 1},
        {"copy to all voices", 3, false, [&] { boxes.Queue(IDYES), Click(1002); }, L"Inflection", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTree(HKEY_CURRENT_USER, PRODUCT);
        // Also creates the product key, so there is something to lock in the cases with row -1.
        SetDword(PRODUCT, L"ApplyToAllVoices", c.applyToAll ? 1 : 0);
        std::wstring locked = c.lockedRow < 0 ? std::wstring(PRODUCT) : KeyOfRow(c.lockedRow);
        // The voice key has to exist before it can be locked. Its 50 equals what the copy case
        // brings from row 0, and the refusal expected there names Inflection rather than Pitch.
        if (c.lockedRow >= 0) SetDword(locked, L"Pitch", 50);
        DenyWrites(locked);
        Open(false);
        // The list of boxes grows over all cases, so each one is judged by how many it adds.
        size_t before = boxes.seen.size();
        c.act();
        ASSERT_EQ(boxes.seen.size() - before, c.boxes);
        ExpectRefusal(boxes.seen.back(), dialog, c.valueName, locked);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

// Writes to every voice go on past a refused voice key, which is told of once.
TEST_F(StoreRefused, WritesToAllVoicesGoOnPastIt) {
    SetDword(KeyOfRow(5), L"Pitch", 10);
    DenyWrites(KeyOfRow(5));
    MessageBoxAnswerer boxes;
    Open();
    boxes.Queue(IDYES);
    Click(1002);
    ASSERT_EQ(boxes.seen.size(), 2u);  // the question, then the refusal
    // The refusal of one voice does not undo the choice: flag, stored value and caption all show
    // it as on.
    EXPECT_TRUE(applyToAllOn);
    EXPECT_EQ(GetDword(PRODUCT, L"ApplyToAllVoices"), 1);
    EXPECT_EQ(Text(1040), L"Rese&t all voices");
    for (int row = 0; row < 18; row++) EXPECT_EQ(CountValues(KeyOfRow(row)), row == 5 ? 1 : 9) << row;

    MoveSlider(1010, 22);
    // Row 5 refuses again here, but the session has already had its message.
    EXPECT_EQ(boxes.seen.size(), 2u);
    for (int row = 0; row < 18; row++) EXPECT_EQ(GetDword(KeyOfRow(row), L"Pitch"), row == 5 ? 10 : 22) << row;
}

TEST_F(Dialog, DefaultFirmwareStoresTheTagAsText) {
    Open();
    Select(1036, 1);
    RawValue v = GetRaw(PRODUCT, L"DefaultFirmware");
    ASSERT_TRUE(v.present);
    EXPECT_EQ(v.type, (DWORD)REG_SZ);
    EXPECT_EQ(v.bytes, TextBytes(L"v18"));
    // Three letters and the closing null make four characters of two bytes.
    EXPECT_EQ(v.bytes.size(), 8u);
    Select(1036, 0);
    EXPECT_EQ(GetRaw(PRODUCT, L"DefaultFirmware").bytes, TextBytes(L"v20"));
}

TEST_F(Dialog, LogListStoresOneOrZero) {
    Open();
    Select(1038, 1);
    EXPECT_EQ(GetDword(PRODUCT, L"Logging"), 1);
    Select(1038, 0);
    EXPECT_EQ(GetDword(PRODUCT, L"Logging"), 0);
}

TEST_F(Dialog, CommandsWithOtherCodesAreNotHandled) {
    MessageBoxAnswerer boxes;
    Open();
    const struct {
        int id, code;
    } commands[] = {
        {1, BN_DOUBLECLICKED},   {2, CBN_SELCHANGE},    {1001, CBN_DROPDOWN},  {1001, BN_CLICKED},
        {1002, BN_DOUBLECLICKED}, {1036, CBN_CLOSEUP},  {1037, BN_SETFOCUS},   {1038, CBN_DROPDOWN},
        {1040, BN_DOUBLECLICKED}, {1041, BN_DOUBLECLICKED}, {1042, BN_DOUBLECLICKED}, {1050, BN_CLICKED},
        {1030, BN_CLICKED},
    };
    // The procedure is called directly so that its own answer can be seen. FALSE tells the dialog
    // manager that the message was not handled.
    for (const auto& c : commands) EXPECT_EQ(Command(c.id, c.code), FALSE) << c.id << " code " << c.code;
    EXPECT_TRUE(boxes.seen.empty());
    // The ids 1 and 2 close the dialog when clicked, so a window still visible shows that the code
    // is checked and not the id alone.
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(KeyExists(PRODUCT));

    // A scroll message from no trackbar is answered and does nothing; unknown messages are not answered.
    EXPECT_EQ(ConfigDialogProc(dialog, WM_HSCROLL, SB_LINERIGHT, 0), TRUE);
    EXPECT_EQ(ConfigDialogProc(dialog, WM_USER + 7, 0, 0), FALSE);
    EXPECT_FALSE(KeyExists(PRODUCT));
    // The handled codes answer TRUE.
    EXPECT_EQ(Command(1038, CBN_SELCHANGE), TRUE);
}

TEST_F(Dialog, HandledCommandsAnswerTrueAlsoWhenTheyEndEarly) {
    MessageBoxAnswerer boxes;  // answers No to questions, OK to the sample message
    Open();
    Select(1001, 3);
    SendMessageW(Item(1001), CB_SETCURSEL, (WPARAM)-1, 0);  // no selection: nothing to load
    EXPECT_EQ(Command(1001, CBN_SELCHANGE), TRUE);
    EXPECT_EQ(selectedRow, 3);

    // Command calls the procedure without a real click, so the box does not tick itself. The tick
    // is set here so that the handler finds it on and asks its question.
    CheckDlgButton(dialog, 1002, BST_CHECKED);
    const struct {
        int id, code;
    } commands[] = {
        {1002, BN_CLICKED},  {1041, BN_CLICKED},    {1042, BN_CLICKED},    {1040, BN_CLICKED},
        {1037, BN_CLICKED},  {1036, CBN_SELCHANGE}, {1038, CBN_SELCHANGE},
    };
    for (const auto& c : commands) EXPECT_EQ(Command(c.id, c.code), TRUE) << c.id;
    EXPECT_EQ(boxes.seen.size(), 3u);  // apply to all, reset all, play sample
    EXPECT_FALSE(Checked(1002));
}

TEST_F(Dialog, CloseEndsTheDialogWithoutWriting) {
    const struct {
        UINT message;
        WPARAM wParam;
    } ways[] = {{WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)}, {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
                {WM_CLOSE, 0}};
    for (const auto& way : ways) {
        // Shown, since a hidden window would pass the visibility check below whatever the
        // procedure did.
        Open();
        EXPECT_EQ(ConfigDialogProc(dialog, way.message, way.wParam, 0), TRUE);
        EXPECT_FALSE(IsWindowVisible(dialog)) << way.message;
        DestroyWindow(dialog);
        dialog = nullptr;
    }
    EXPECT_FALSE(KeyExists(PRODUCT));
}

TEST_F(Dialog, FirmwareLabelsAndUnknownSliders) {
    EXPECT_EQ(FirmwareLabel("v20"), L"v2.0");
    EXPECT_EQ(FirmwareLabel("v18"), L"v1.8");
    // The tag is matched by case, and one that is not known is given back unchanged.
    EXPECT_EQ(FirmwareLabel("V18"), L"V18");
    EXPECT_EQ(FirmwareLabel("v30"), L"v30");
    Open();
    // 1027 is the value label of slider 1026 and no slider itself. The x shows that the call left
    // the label alone, and the position of 1026 shows that it did not fall on the slider before.
    SetDlgItemTextW(dialog, 1027, L"x");
    SetSliderValue(dialog, 1027, 7);
    EXPECT_EQ(Text(1027), L"x");
    EXPECT_EQ(Position(1026), 50);
}

}  // namespace
