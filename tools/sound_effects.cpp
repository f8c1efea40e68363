// The effect catalogue: what each of the game's sound cues sounds like, built from the
// voices of sound_synthesis.h.
#include "tools/sound_effects.h"

#include <cstdio>
#include <initializer_list>

#include "tools/sound_synthesis.h"

namespace quarn::tools {
namespace {

// Timbres.
const std::vector<Partial> kSine{{1, 1}};
// Odd harmonics falling off fast: a soft square, as of an old game machine's beeper.
const std::vector<Partial> kSquareish{{1, 1}, {3, 0.3}, {5, 0.15}, {7, 0.08}};
// Every harmonic, falling off slowly: brass.
const std::vector<Partial> kBrass{{1, 1}, {2, 0.7}, {3, 0.5}, {4, 0.36}, {5, 0.25}, {6, 0.16}, {7, 0.1}, {8, 0.06}};
// Odd harmonics, very soft: a mellow flute-like voice.
const std::vector<Partial> kMellow{{1, 1}, {3, 0.11}, {5, 0.04}};
// A struck wooden bar: the fundamental and its ringing fourth mode that dies away first.
const std::vector<Partial> kMarimba{{1, 1}, {3.93, 0.25, 3}};

// A bell-like chime whose upper partials (its brightness) grow with `brightness` 0-1.
std::vector<Partial> chime(double brightness) {
    return {{1, 1},
            {2, 0.15 + 0.3 * brightness, 0.5},
            {3, 0.3 * brightness, 0.8},
            {4.2, 0.2 * brightness, 1},
            {5.4, 0.12 * brightness * brightness, 1}};
}

// Rising chimes for a clearing group: `notes` one after another, `step_s` apart.
Signal clearing_chimes(std::initializer_list<double> notes, double step_s, double brightness, double tau_s) {
    Signal s;
    double start = 0;
    for (double note : notes) {
        Tone t;
        t.start_s = start;
        t.length_s = tau_s * 2.6;
        t.from_hz = note_hz(note);
        t.partials = chime(brightness);
        t.envelope = {0.002, tau_s, 0.04};
        add(s, t);
        start += step_s;
    }
    return s;
}

// A run of notes, each {MIDI note, seconds}, with one timbre; the last note may ring on.
struct Note {
    double note;
    double length_s;
};
void add_phrase(Signal& s, double start_s, std::initializer_list<Note> notes, const std::vector<Partial>& timbre,
                Envelope envelope, double gain = 1, double vibrato_depth = 0) {
    double t = start_s;
    for (const Note& n : notes) {
        Tone tone;
        tone.start_s = t;
        tone.length_s = n.length_s + envelope.release_s * 0.5;  // legato: each note overlaps the next
        tone.from_hz = note_hz(n.note);
        tone.partials = timbre;
        tone.envelope = envelope;
        tone.gain = gain;
        if (n.length_s >= 0.25) {
            tone.vibrato_hz = 5.5;
            tone.vibrato_depth = vibrato_depth;
        }
        add(s, tone);
        t += n.length_s;
    }
}

// ---- The effects -----------------------------------------------------------------------

// Notes by name (MIDI numbers).
constexpr double G4 = 67, C5 = 72, D5 = 74, E5 = 76, G5 = 79, B5 = 83;
constexpr double C6 = 84, E6 = 88, G6 = 91, A6 = 93, C7 = 96, E7 = 100, G7 = 103;

// se30: a menu choice: a short, crisp click.
Signal menu_click() {
    Signal s;
    add(s, Tone{.length_s = 0.055, .from_hz = 2000, .partials = {{1, 1}, {2.7, 0.4, 2}},
                .envelope = {0.0006, 0.012, 0.015}});
    add(s, NoiseBurst{.length_s = 0.02, .pass = NoiseBurst::Pass::High, .from_hz = 3500,
                      .envelope = {0.0004, 0.003, 0.006}, .gain = 0.5, .seed = 30});
    return s;
}

// se14: a piece moves sideways: a small, dry tick, lower and softer than the click.
Signal side_tick() {
    Signal s;
    add(s, Tone{.length_s = 0.045, .from_hz = 1250, .partials = {{1, 1}, {2, 0.2}},
                .envelope = {0.0008, 0.01, 0.012}});
    return s;
}

// se15: a rising piece hits a block: a low thud that drops in pitch.
Signal block_thud() {
    Signal s;
    add(s, Tone{.length_s = 0.2, .from_hz = 120, .to_hz = 48, .glide_s = 0.08,
                .partials = {{1, 1}, {2, 0.35, 1}, {3, 0.12, 1}}, .envelope = {0.001, 0.055, 0.05}});
    add(s, NoiseBurst{.length_s = 0.05, .pass = NoiseBurst::Pass::Low, .from_hz = 700,
                      .envelope = {0.0005, 0.012, 0.02}, .gain = 1.2, .seed = 15});
    return s;
}

// se19: a new "G" appears: a sparkle of high, quick pings that thin out.
Signal sparkle() {
    Signal s;
    Noise jitter(19);
    const double pitches[] = {E7, G7, C7 + 9, C7 + 12, C7 + 14, G7, C7 + 12};  // E7 G7 A7 C8 D8
    for (int i = 0; i < 12; ++i) {
        Tone t;
        t.start_s = 0.032 * i + 0.008 * (1 + jitter.next());
        t.length_s = 0.12;
        t.from_hz = note_hz(pitches[static_cast<std::size_t>(i * 5 % 7)]) * (1 + 0.004 * jitter.next());
        t.partials = {{1, 1}, {2, 0.18, 2}};
        t.envelope = {0.001, 0.035, 0.03};
        t.gain = 1 - 0.055 * i;
        add(s, t);
    }
    return s;
}

// se07: the stage is cleared: a bright, quick brass fanfare.
Signal stage_fanfare() {
    Signal s;
    const Envelope brass{0.012, 0, 0.04};
    add_phrase(s, 0, {{C5, 0.09}, {E5, 0.09}, {G5, 0.09}, {C6, 0.14}, {G5, 0.09}}, kBrass, brass);
    // The last chord rings and dies away.
    const double start = 0.5;
    for (double note : {C6, E5, G5}) {
        add(s, Tone{.start_s = start, .length_s = 0.75, .from_hz = note_hz(note), .partials = kBrass,
                    .envelope = {0.012, 0.45, 0.2}, .vibrato_hz = 5.5, .vibrato_depth = 0.003,
                    .gain = note == C6 ? 1 : 0.45});
    }
    return s;
}

// se13: the ending after the last stage: a longer, grander fanfare on a held chord.
Signal ending_fanfare() {
    Signal s;
    const Envelope brass{0.015, 0, 0.05};
    add_phrase(s, 0, {{G4, 0.15}, {C5, 0.15}, {E5, 0.15}, {G5, 0.3}, {E5, 0.15}, {G5, 0.15}}, kBrass, brass, 1,
               0.003);
    const double start = 1.05;
    for (double note : {C6, G5, E5, C5}) {
        add(s, Tone{.start_s = start, .length_s = 1.6, .from_hz = note_hz(note), .partials = kBrass,
                    .envelope = {0.02, 0.9, 0.5}, .vibrato_hz = 5.5, .vibrato_depth = 0.004,
                    .gain = note == C6 ? 1 : 0.4});
    }
    return s;
}

// se18: game over: a falling phrase in a mellow voice, the last note sagging.
Signal game_over() {
    Signal s;
    const Envelope soft{0.02, 0, 0.05};
    add_phrase(s, 0, {{G5, 0.2}, {E5, 0.2}, {C5, 0.2}}, kMellow, soft);
    add(s, Tone{.start_s = 0.6, .length_s = 0.75, .from_hz = note_hz(D5 - 1), .to_hz = note_hz(G4 - 1),
                .partials = kMellow, .envelope = {0.02, 0.5, 0.25}, .vibrato_hz = 4.5, .vibrato_depth = 0.006});
    return s;
}

// se12: a fast drop (and the title): a whoosh of noise falling from high to low.
Signal whoosh() {
    Signal s;
    add(s, NoiseBurst{.length_s = 0.36, .pass = NoiseBurst::Pass::Band, .from_hz = 4000, .to_hz = 450, .q = 2,
                      .envelope = {0.07, 0, 0.18}, .seed = 12});
    return s;
}

// se02: the piece reverses: a quick upward flip.
Signal up_flip() {
    Signal s;
    add(s, Tone{.length_s = 0.11, .from_hz = 480, .to_hz = 1800, .glide_s = 0.07, .partials = {{1, 1}, {2, 0.25}},
                .envelope = {0.002, 0, 0.04}});
    return s;
}

// se04: a "0" turns into "#": a hard, woody clack.
Signal hard_clack() {
    Signal s;
    add(s, NoiseBurst{.length_s = 0.03, .pass = NoiseBurst::Pass::High, .from_hz = 1500,
                      .envelope = {0.0004, 0.006, 0.01}, .gain = 0.9, .seed = 4});
    add(s, Tone{.length_s = 0.11, .from_hz = 1850, .partials = {{1, 1}, {1.65, 0.7, 1}, {2.38, 0.45, 1}},
                .envelope = {0.0005, 0.025, 0.035}});
    return s;
}

// se05: a short beep (few bullets left; pause).
Signal short_beep() {
    Signal s;
    add(s, Tone{.length_s = 0.1, .from_hz = 880, .partials = kSquareish, .envelope = {0.003, 0, 0.015}});
    return s;
}

// se06: very few bullets left: two higher, quicker beeps.
Signal urgent_beeps() {
    Signal s;
    for (double start : {0.0, 0.08}) {
        add(s, Tone{.start_s = start, .length_s = 0.055, .from_hz = note_hz(E6), .partials = kSquareish,
                    .envelope = {0.002, 0, 0.012}});
    }
    return s;
}

// se08: the name entry begins: an inviting phrase that rises and stays open.
Signal invitation() {
    Signal s;
    double start = 0;
    for (double note : {G5, C6, E6, G6}) {
        add(s, Tone{.start_s = start, .length_s = 0.4, .from_hz = note_hz(note), .partials = kMarimba,
                    .envelope = {0.002, 0.18, 0.08}});
        start += 0.09;
    }
    add(s, Tone{.start_s = start, .length_s = 0.55, .from_hz = note_hz(A6), .partials = kMarimba,
                .envelope = {0.002, 0.25, 0.15}});
    return s;
}

// se09: a cell drops a row: a soft tap.
Signal soft_tap() {
    Signal s;
    add(s, Tone{.length_s = 0.06, .from_hz = 330, .partials = {{1, 1}, {2.3, 0.15, 1}},
                .envelope = {0.002, 0.014, 0.02}});
    add(s, NoiseBurst{.length_s = 0.02, .pass = NoiseBurst::Pass::Low, .from_hz = 2000,
                      .envelope = {0.0008, 0.004, 0.008}, .gain = 0.2, .seed = 9});
    return s;
}

// se10: a row drops in: a low rumble that swells and fades.
Signal rumble() {
    Signal s;
    add(s, NoiseBurst{.length_s = 0.75, .pass = NoiseBurst::Pass::Low, .from_hz = 260, .q = 0.9,
                      .envelope = {0.08, 0, 0.28}, .gain = 3, .seed = 10});
    for (double hz : {43.0, 61.0}) {
        add(s, Tone{.length_s = 0.75, .from_hz = hz, .partials = {{1, 1}, {2, 0.4}, {3, 0.2}},
                    .envelope = {0.08, 0, 0.3}, .vibrato_hz = 7, .vibrato_depth = 0.05, .gain = 0.4});
    }
    return s;
}

// se11: a piece lands and clears nothing: a soft knock.
Signal landing_knock() {
    Signal s;
    add(s, Tone{.length_s = 0.11, .from_hz = 170, .partials = {{1, 1}, {2.4, 0.5, 1}},
                .envelope = {0.002, 0.035, 0.03}});
    add(s, NoiseBurst{.length_s = 0.025, .pass = NoiseBurst::Pass::Low, .from_hz = 1200,
                      .envelope = {0.001, 0.005, 0.01}, .gain = 0.3, .seed = 11});
    return s;
}

// se16: the points of a wipe: a coin, two notes a fourth apart.
Signal coin() {
    Signal s;
    add(s, Tone{.length_s = 0.075, .from_hz = note_hz(B5), .partials = kSquareish, .envelope = {0.002, 0, 0.008}});
    add(s, Tone{.start_s = 0.07, .length_s = 0.36, .from_hz = note_hz(E6), .partials = kSquareish,
                .envelope = {0.002, 0.14, 0.06}});
    return s;
}

// se17: a whole-field wipe begins: a rising sweep with a breath of noise.
Signal sweep() {
    Signal s;
    add(s, Tone{.length_s = 0.6, .from_hz = 250, .to_hz = 2500, .glide_s = 0.5,
                .partials = {{1, 1}, {2, 0.5}, {3, 0.33}, {4, 0.25}}, .envelope = {0.02, 0, 0.12}});
    add(s, NoiseBurst{.length_s = 0.6, .pass = NoiseBurst::Pass::Band, .from_hz = 600, .to_hz = 6000, .q = 2,
                      .envelope = {0.02, 0, 0.15}, .gain = 0.5, .seed = 17});
    return s;
}

// se20: a rising piece turns downward: a bouncing blip that bends down.
Signal bounce_blip() {
    Signal s;
    add(s, Tone{.length_s = 0.1, .from_hz = 1500, .to_hz = 700, .glide_s = 0.06, .partials = {{1, 1}, {2, 0.2}},
                .envelope = {0.0015, 0.04, 0.03}});
    return s;
}

}  // namespace

std::vector<SoundEffect> make_sound_effects() {
    struct Maker {
        Cue cue;
        const char* description;
        Signal (*make)();
    };
    static const Maker makers[] = {
        {Cue::MiddleClear, "four-cell clearing group: three rising chimes", [] { return clearing_chimes({C6, E6, G6}, 0.055, 0.5, 0.14); }},
        {Cue::Reverse, "the piece reverses: a quick upward flip", up_flip},
        {Cue::BigClear, "five-cell group, a G collected, a wipe's clearing: four bright chimes",
         [] { return clearing_chimes({C6, E6, G6, C7}, 0.05, 1.0, 0.16); }},
        {Cue::ZeroHardens, "a 0 turns into #: a hard clack", hard_clack},
        {Cue::Beep, "bullets running low, pause: a short beep", short_beep},
        {Cue::UrgentBeep, "bullets nearly gone: two higher, urgent beeps", urgent_beeps},
        {Cue::StageCleared, "stage cleared: a bright fanfare", stage_fanfare},
        {Cue::NameEntry, "name entry begins: an inviting phrase", invitation},
        {Cue::CellFalls, "a cell drops a row: a soft tap", soft_tap},
        {Cue::RowDrop, "a row drops in: a rumble", rumble},
        {Cue::Landing, "a piece lands without clearing: a soft knock", landing_knock},
        {Cue::Whoosh, "fast drop, title: a falling whoosh", whoosh},
        {Cue::Ending, "the ending: a longer fanfare", ending_fanfare},
        {Cue::SideStep, "sideways move: a tick", side_tick},
        {Cue::BlockHit, "a rising piece hits a block: a thud", block_thud},
        {Cue::WipePoints, "a wipe's points: a coin", coin},
        {Cue::WipeBegins, "a wipe begins: a rising sweep", sweep},
        {Cue::GameOver, "game over: a falling phrase", game_over},
        {Cue::NewG, "a new G appears: a sparkle", sparkle},
        {Cue::Bounce, "a rising piece turns down: a bounce blip", bounce_blip},
        {Cue::SmallClear, "two- or three-cell group, countdown's end: two soft chimes",
         [] { return clearing_chimes({G5, C6}, 0.06, 0.0, 0.12); }},
        {Cue::Choice, "a menu choice: a click", menu_click},
    };
    std::vector<SoundEffect> effects;
    for (const Maker& m : makers) effects.push_back({m.cue, m.description, finish(m.make())});
    return effects;
}

std::string sound_file_name(Cue cue) {
    char name[16];
    std::snprintf(name, sizeof name, "se%02d.wav", static_cast<int>(cue));
    return name;
}

}  // namespace quarn::tools
