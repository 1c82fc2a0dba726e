#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fake_windows.h"
#include "host_double.h"
#include "render/clock_state.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"
#include "render/meridiem_label.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace {

using Calls = std::vector<std::string>;
using Points = std::vector<std::pair<float, float>>;

Calls operator+(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The calls that draw one label, from literal values: its scale, grey, the clock colour's
// alpha, the game outline it gets, where it ends, and any black copies around it.
Calls LabelCalls(const std::string& text, float scaleX, float scaleY, uint8_t grey, uint8_t alpha,
                 int hostOutline, float drawX, float y, const Points& copies = {})
{
    Calls calls = {host::SetScale(scaleX, scaleY), host::SetTextMode(0), host::SetOutline(0),
                   host::Measure(text)};
    if (!copies.empty()) {
        calls.push_back(host::SetColor({0, 0, 0, alpha}));
        for (const auto& [cx, cy] : copies)
            calls.push_back(host::Print(cx, cy, text));
        calls.push_back(host::Flush());
    }
    return calls + Calls{host::SetOutline(hostOutline), host::SetColor({grey, grey, grey, alpha}),
                         host::Print(drawX, y, text), host::Flush()};
}

// Copies around (x, y) in the order the game must receive them: row by row from the top.
Points CopiesAround(float x, float y, float dx, float dy)
{
    return {{x - dx, y - dy}, {x, y - dy},      {x + dx, y - dy}, {x - dx, y},
            {x + dx, y},      {x - dx, y + dy}, {x, y + dy},      {x + dx, y + dy}};
}

class DrawClock : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        host::Reset();
        clockState = ClockState{};
        settingsState = SettingsState{};
        settings = Settings{};
        // Settings already loaded, as on every draw after the first.
        settingsState.ready = true;
        host::measuredWidth = 21.0f;
    }

    // One run of the game's clock routine: scale, format, colour, print.
    void DrawFrame(int hours, int minutes, float scaleX, float scaleY, Rgba color, float x, float y)
    {
        CaptureScale(scaleX, scaleY);
        char buffer[32];
        FormatClockText(buffer, "%d:%02d", hours, minutes);
        CaptureColor(color);
        host::calls.clear();
        DrawClockHook(x, y, buffer);
    }
};

const Rgba kClockColor = {200, 180, 160, 230};

TEST_F(DrawClock, WholeDrawWithDefaults)
{
    // Labels start 7 right of the clock; "AM" 1 below its y, "PM" 9 below. The inactive label
    // ends at 507 + w; the active one, 5% larger, is pulled back by (21 - 20) / 2.
    const Calls amInactive = LabelCalls("AM", 0.5f, 0.5f, 70, 230, 1, 528.0f, 31.0f);
    const Calls amActive = LabelCalls("AM", 0.525f, 0.525f, 255, 230, 1, 527.5f, 31.0f);
    const Calls pmInactive = LabelCalls("PM", 0.5f, 0.5f, 70, 230, 1, 528.0f, 39.0f);
    const Calls pmActive = LabelCalls("PM", 0.525f, 0.525f, 255, 230, 1, 527.5f, 39.0f);
    struct Case {
        int hours, minutes;
        const char* text;
        Calls labels;  // inactive first, active last
    } const cases[] = {
        {9, 5, "09:05", pmInactive + amActive},
        {0, 0, "12:00", pmInactive + amActive},
        {12, 0, "12:00", amInactive + pmActive},
        {14, 5, "02:05", amInactive + pmActive},
    };
    for (const Case& c : cases) {
        SetUp();
        DrawFrame(c.hours, c.minutes, 1.0f, 1.0f, kClockColor, 500.0f, 30.0f);
        const Calls expected =
            Calls{host::SetScale(1, 1), host::SetColor(kClockColor), host::Print(500, 30, c.text),
                  host::Flush(), host::SetFontStyle(0)} +
            c.labels + Calls{host::SetScale(1, 1), host::SetColor(kClockColor)};
        EXPECT_EQ(host::calls, expected) << c.hours << ":" << c.minutes;
    }
}

TEST_F(DrawClock, OutlineModes)
{
    // Copies only in modes 1 and 2 and only with an outline; the game's outline in modes 0
    // and 2. Spacing 1 by 2 at clock scale 2 puts the copies 2 and 4 units apart: they follow
    // the clock's scale, not the label's.
    struct Case {
        int mode, outline;
        bool copies;
        int hostOutline;
    } const cases[] = {
        {0, 0, false, 0}, {0, 3, false, 3}, {1, 0, false, 0},
        {1, 3, true, 0},  {2, 0, false, 0}, {2, 3, true, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        settings.outlineMode = c.mode;
        settings.outline = c.outline;
        settings.activeSizeIncrease = 0.0f;
        settings.duplicateSpacingX = 1.0f;
        settings.duplicateSpacingY = 2.0f;
        host::measuredWidth = 40.0f;
        clockState.captured = {2.0f, 2.0f, {1, 2, 3, 99}};
        DrawMeridiemLabel("PM", true, 100.0f, 50.0f);
        const Points copies = c.copies ? CopiesAround(140.0f, 50.0f, 2.0f, 4.0f) : Points{};
        EXPECT_EQ(host::calls,
                  LabelCalls("PM", 1.0f, 1.0f, 255, 99, c.hostOutline, 140.0f, 50.0f, copies))
            << "mode " << c.mode << " outline " << c.outline;
    }
}

TEST_F(DrawClock, CopiesAtZeroSpacingStillPrintEightTimes)
{
    settings.outlineMode = 1;
    settings.duplicateSpacingX = 0.0f;
    settings.duplicateSpacingY = 0.0f;
    DrawMeridiemLabel("AM", false, 10.0f, 20.0f);
    EXPECT_EQ(host::calls,
              LabelCalls("AM", 0.5f, 0.5f, 70, 255, 0, 31.0f, 20.0f, Points(8, {31.0f, 20.0f})));
}

TEST_F(DrawClock, ActiveLabelGrowsAboutItsCentre)
{
    struct Case {
        float increase, width;
        float scale, drawX;
    } const cases[] = {
        {5.0f, 21.0f, 0.525f, 120.5f},  // 21 wide at 1.05 is 20 at the base size
        {0.0f, 21.0f, 0.5f, 121.0f},    // no growth, no shift
        {100.0f, 40.0f, 1.0f, 130.0f},  // twice the size: pulled back by a quarter of 40
    };
    for (const Case& c : cases) {
        SetUp();
        settings.activeSizeIncrease = c.increase;
        host::measuredWidth = c.width;
        DrawMeridiemLabel("AM", true, 100.0f, 5.0f);
        EXPECT_EQ(host::calls, LabelCalls("AM", c.scale, c.scale, 255, 255, 1, c.drawX, 5.0f))
            << c.increase;
    }
}

TEST_F(DrawClock, NegativeRowSpacingPutsPmAboveAm)
{
    settings.rowSpacing = -8.0f;
    DrawFrame(14, 5, 1.0f, 1.0f, kClockColor, 500.0f, 30.0f);
    const Calls labels(host::calls.begin() + 5, host::calls.end() - 2);
    EXPECT_EQ(labels, LabelCalls("AM", 0.5f, 0.5f, 70, 230, 1, 528.0f, 31.0f) +
                          LabelCalls("PM", 0.525f, 0.525f, 255, 230, 1, 527.5f, 23.0f));
}

TEST_F(DrawClock, ClockShiftFollowsTheClockScaleAndLabelsFollowTheClock)
{
    settings.clockMoveRight = 10.0f;
    settings.activeSizeIncrease = 0.0f;
    settings.labelMoveRight = 5.0f;
    settings.labelMoveDown = 0.0f;
    settings.rowSpacing = 10.0f;
    host::measuredWidth = 16.0f;
    DrawFrame(9, 0, 0.8f, 0.5f, kClockColor, 100.0f, 30.0f);
    // 10 x 0.8 moves the clock 8 right; the labels start 5 x 0.8 = 4 right of it.
    EXPECT_EQ(host::calls[2], host::Print(108.0f, 30.0f, "09:00"));
    EXPECT_EQ(host::calls[11], host::Print(112.0f + 16.0f, 35.0f, "PM"));
    EXPECT_EQ(host::calls[19], host::Print(112.0f + 16.0f, 30.0f, "AM"));
}

TEST_F(DrawClock, RestoresTheGamesTextStateAfterTheLabels)
{
    const uint8_t before[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    memcpy(host::stateBytes, before, sizeof before);
    settings.fontStyle = 2;
    settings.outlineMode = 2;
    DrawFrame(14, 5, 1.5f, 1.25f, kClockColor, 500.0f, 30.0f);
    // As the game left them once the clock text was printed and flushed, before the labels.
    const uint8_t afterClockText[] = {0x01, 0x02, 0x03, 0x05, 0x06};
    EXPECT_EQ(0, memcmp(host::stateBytes, afterClockText, sizeof afterClockText));
    EXPECT_EQ(host::calls[4], host::SetFontStyle(2));
    EXPECT_EQ(Calls(host::calls.end() - 2, host::calls.end()),
              (Calls{host::SetScale(1.5f, 1.25f), host::SetColor(kClockColor)}));
}

TEST_F(DrawClock, LabelColoursGreyOrTheClocksOwn)
{
    // Black copies, then the inactive label; black copies, then the active one. Grey takes
    // only the clock's alpha; ColourMode 1 dims the clock's own colour by each brightness,
    // rounding down: 200 x 70 / 255 = 54.9 gives 54.
    struct Case {
        int colourMode;
        Rgba inactive, active;
    } const cases[] = {
        {0, {70, 70, 70, 77}, {255, 255, 255, 77}},
        {1, {54, 27, 13, 77}, {200, 100, 50, 77}},
    };
    for (const Case& c : cases) {
        SetUp();
        settings.outlineMode = 2;
        settings.outline = 3;
        settings.colourMode = c.colourMode;
        DrawFrame(14, 5, 1.0f, 1.0f, {200, 100, 50, 77}, 500.0f, 30.0f);
        const Calls labels(host::calls.begin() + 5, host::calls.end() - 2);
        Calls seen;
        for (const std::string& call : labels) {
            if (call.rfind("SetColor", 0) == 0)
                seen.push_back(call);
        }
        EXPECT_EQ(seen, (Calls{host::SetColor({0, 0, 0, 77}), host::SetColor(c.inactive),
                               host::SetColor({0, 0, 0, 77}), host::SetColor(c.active)}))
            << "ColourMode " << c.colourMode;
    }
}

TEST_F(DrawClock, TwoLabelsOneOrNone)
{
    ReadLabelText(L"am", settings.amText);
    ReadLabelText(L"p.m.", settings.pmText);
    const Calls amUpperInactive = LabelCalls("am", 0.5f, 0.5f, 70, 230, 1, 528.0f, 31.0f);
    const Calls amUpperActive = LabelCalls("am", 0.525f, 0.525f, 255, 230, 1, 527.5f, 31.0f);
    const Calls pmLowerInactive = LabelCalls("p.m.", 0.5f, 0.5f, 70, 230, 1, 528.0f, 39.0f);
    const Calls pmLowerActive = LabelCalls("p.m.", 0.525f, 0.525f, 255, 230, 1, 527.5f, 39.0f);
    const Calls pmUpperActive = LabelCalls("p.m.", 0.525f, 0.525f, 255, 230, 1, 527.5f, 31.0f);
    struct Case {
        int labels, hours;
        Calls drawn;
    } const cases[] = {
        {2, 11, pmLowerInactive + amUpperActive},
        {2, 12, amUpperInactive + pmLowerActive},
        // The current label alone keeps the upper row, so it does not jump at noon.
        {1, 11, amUpperActive},
        {1, 12, pmUpperActive},
        {0, 11, {}},
        {0, 12, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        ReadLabelText(L"am", settings.amText);
        ReadLabelText(L"p.m.", settings.pmText);
        settings.labels = c.labels;
        settings.fontStyle = 1;
        const uint8_t before[] = {9, 8, 7, 6, 5};
        memcpy(host::stateBytes, before, sizeof before);
        DrawFrame(c.hours, 59, 1.0f, 1.0f, kClockColor, 500.0f, 30.0f);
        const char* clock = c.hours == 11 ? "11:59" : "12:59";
        const Calls expected =
            Calls{host::SetScale(1, 1), host::SetColor(kClockColor), host::Print(500, 30, clock),
                  host::Flush(), host::SetFontStyle(1)} +
            c.drawn + Calls{host::SetScale(1, 1), host::SetColor(kClockColor)};
        EXPECT_EQ(host::calls, expected) << "Labels=" << c.labels << " at " << c.hours;
        const uint8_t afterClockText[] = {9, 8, 7, 7, 6};
        EXPECT_EQ(0, memcmp(host::stateBytes, afterClockText, sizeof afterClockText))
            << "Labels=" << c.labels << " at " << c.hours;
    }
}

TEST_F(DrawClock, FirstDrawReadsTheSettingsFileBeforeDrawing)
{
    settingsState.ready = false;
    fake::moduleFileName = L"C:\\Game\\halvdag.dll";
    fake::SetProfileValue(L"C:\\Game\\halvdag.ini", L"Clock", L"MoveRight", L"10");
    fake::SetProfileValue(L"C:\\Game\\halvdag.ini", L"AMPM", L"Font", L"3");
    fake::SetProfileValue(L"C:\\Game\\halvdag.ini", L"Clock", L"Format", L"h:mm");
    DrawFrame(9, 5, 1.0f, 1.0f, kClockColor, 500.0f, 30.0f);
    EXPECT_EQ(host::calls[2], host::Print(510.0f, 30.0f, "9:05"));
    EXPECT_EQ(host::calls[4], host::SetFontStyle(3));
}

}  // namespace
