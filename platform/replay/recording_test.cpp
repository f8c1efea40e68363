// The recording's text form: every kind of call comes back as it was written, and text that
// is not a whole recording of this version is refused with its line.
#include "platform/replay/recording.h"

#include <gtest/gtest.h>

namespace quarn::platform::replay {
namespace {

// Builds one recording that uses every CallKind, with snapshot bytes that a text line could break
// on (a NUL, a quote, a percent sign, a line break, a high byte) and a screen with bytes above
// 127.
Recording every_kind() {
    Recording r;
    r.made_by = "quarn 1.0";
    r.started = {2026, 12, 13, 8, 5, 9, 42};
    r.origin_us = 123456789;
    r.files.push_back({"data/QUARN.otk", true, std::string("a\0b\"c%\r\n\xff", 9)});
    r.files.push_back({"data/other.dat", false, ""});
    r.end_files.push_back({"data/QUARN.otk", true, 12, 0xfedcba9876543210ull});
    r.end_files.push_back({"data/other.dat", false, 0, 0});
    r.final_screen = "  stage 1   \n\xe3\x83\xa8 two  \n";
    auto add = [&r](CallKind kind) -> Call& {
        Call& c = r.calls.emplace_back();
        c.kind = kind;
        return c;
    };
    // A run of 17 polls without an event, held as one call.
    add(CallKind::Poll).repeat = 17;
    Call& key = add(CallKind::Poll);
    key.event = Event::key_down(Key::F12, true, true);
    key.at_us = 5;
    Call& timed_out = add(CallKind::Wait);
    timed_out.asked = 320000;
    timed_out.at_us = 400000;
    Call& waited = add(CallKind::Wait);
    // A negative timeout must come back as it is.
    waited.asked = -1;
    waited.event = Event::character(0x82);
    add(CallKind::Wait).event = Event::close();
    add(CallKind::Wait).event = Event{EventType::Expose};
    add(CallKind::Wait).event = Event{EventType::DoubleClick};
    // The largest 64-bit value checks that the number text neither overflows nor loses digits.
    add(CallKind::Clock).value = 18446744073709551615ull;
    add(CallKind::Time).time = {1999, 2, 3, 4, 5, 6, 7};
    Call& sleep = add(CallKind::Sleep);
    sleep.asked = 10;
    sleep.at_us = 99;
    Call& sound = add(CallKind::Sound);
    sound.text = "play data\\se30.wav";
    sound.sound = {SoundCode::NoAudioDevice, ""};
    Call& read_string = add(CallKind::RegistryRead);
    read_string.hive = Hive::LocalMachine;
    read_string.text = "Software\\X Y\\ENV";
    read_string.name = "VELTRX";
    read_string.registry = RegistryValue{RegistryValue::Kind::String, "/opt/", 0};
    // No answer and an empty value name must both come back as such, not as empty strings.
    Call& read_none = add(CallKind::RegistryRead);
    read_none.text = "k";
    read_none.name = "";
    Call& write = add(CallKind::RegistryWrite);
    write.text = "k";
    write.name = "n";
    // Beyond the signed 32-bit range, so the number must be kept as unsigned.
    write.written = RegistryValue{RegistryValue::Kind::Number, "", 4000000000u};
    write.value = 1;
    Call& message = add(CallKind::Message);
    message.text = "/lib/Q.DLL";
    message.asked = 53;
    message.message = "\x83\x74\x83\x40";
    Call& open = add(CallKind::Open);
    open.text = "data/s001.oto";
    open.access = FileAccess::ReadWrite;
    open.create = FileCreate::Replace;
    open.value = 5;
    Call& size = add(CallKind::Size);
    size.amount = 413;
    Call& read = add(CallKind::Read);
    read.asked = 512;
    read.amount = 413;
    read.hash = 0x0123456789abcdefull;
    Call& kind = add(CallKind::Kind);
    kind.text = "data";
    kind.path_kind = PathKind::Directory;
    Call& aside = add(CallKind::Aside);
    aside.text = "data/QUARN.otk";
    aside.value = 80;
    Call& ready = add(CallKind::Ready);
    ready.asked = 990000;
    ready.at_us = 7;
    ready.value = 1;
    Call& not_ready = add(CallKind::Ready);
    not_ready.asked = 10000;
    Call& fine_sleep = add(CallKind::SleepUs);
    fine_sleep.asked = 4600;
    fine_sleep.at_us = 12;
    return r;
}

TEST(RecordingFormat, EveryKindOfCallComesBackAsWritten) {
    const Recording r = every_kind();
    const std::string text = format(r);
    std::string error;
    auto back = parse(text, error);
    ASSERT_TRUE(back) << error;
    // Written again, the text is the same: nothing was lost or changed on the way.
    EXPECT_EQ(format(*back), text);
    // The indices follow the order in every_kind (7 is the clock, 12 the empty registry read, 22
    // the SleepUs). These checks compare with the original values, which catches a field that
    // format and parse both drop, something the text comparison alone would miss.
    EXPECT_EQ(back->files[0].bytes, r.files[0].bytes);
    EXPECT_EQ(back->final_screen, r.final_screen);
    ASSERT_EQ(back->calls.size(), r.calls.size());
    EXPECT_EQ(back->calls[1].event->key, Key::F12);
    EXPECT_TRUE(back->calls[1].event->shift && back->calls[1].event->ctrl);
    EXPECT_FALSE(back->calls[2].event);
    EXPECT_EQ(back->calls[3].event->byte, 0x82);
    EXPECT_EQ(back->calls[7].value, 18446744073709551615ull);
    EXPECT_EQ(back->calls[10].sound.code, SoundCode::NoAudioDevice);
    EXPECT_EQ(back->calls[11].registry->text, "/opt/");
    EXPECT_FALSE(back->calls[12].registry);
    EXPECT_EQ(back->calls[13].written.number, 4000000000u);
    EXPECT_EQ(back->calls[15].create, FileCreate::Replace);
    EXPECT_EQ(back->calls[20].value, 1u);
    EXPECT_EQ(back->calls[21].value, 0u);
    EXPECT_EQ(back->calls[22].asked, 4600);
}

TEST(RecordingFormat, RefusesWhatIsNotAWholeRecordingOfThisVersion) {
    const std::string head = "quarn-replay 2\n";
    const struct {
        std::string text;
        std::string line;  // the line the error names
    } cases[] = {
        {"", "line 0"},
        {"quarn-script 1\n", "line 1"},
        {"quarn-replay 1\ncalls 0\nend\n", "version 1"},
        {head + "calls 1\npoll 3\n", "cut short"},
        {head + "calls 2\npoll 3\nend\n", "calls 2"},
        {head + "calls 1\npoll 0\nend\n", "line 3"},
        {head + "calls 1\nwait 10 none\nend\n", "line 3"},
        {head + "calls 1\nwait 10 @5 key Nowhere\nend\n", "line 3"},
        {head + "calls 1\nclock 12 13\nend\n", "line 3"},
        {head + "calls 1\nready 10 @5 maybe\nend\n", "line 3"},
        {head + "calls 1\nsound \"play%2\" 0 \"\"\nend\n", "line 3"},
        {head + "calls 1\nsound \"play\" 9 \"\"\nend\n", "line 3"},
        {head + "calls 1\nread 512 0 413 12345\nend\n", "line 3"},
        {head + "calls 1\nfly 1\nend\n", "line 3"},
        {head + "file \"data/QUARN.otk\" 3 4142\ncalls 0\nend\n", "line 2"},
        {head + "colour 3\ncalls 0\nend\n", "line 2"},
        {head + "calls 0\nend\npoll 1\n", "line 4"},
        {head + "poll 1\n", "line 2"},
    };
    // SCOPED_TRACE shows the failing case's text; each case must both be refused and have an error
    // naming the expected line or cause.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parse(c.text, error));
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quarn::platform::replay
