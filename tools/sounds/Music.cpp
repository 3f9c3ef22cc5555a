// The three music tracks. Each is an exact number of bars; notes that ring past the last bar and
// the reverb's tail fold back onto the first bar, so every track loops without a seam.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sounds/Catalog.hpp"
#include "tools/sounds/Score.hpp"

namespace sounds {
namespace {

// Collects one track: each part is rendered into its own bus, add() sums that bus into a direct
// mix and a reverb feed, and finish() combines the two. Buses and mix share the loop's length, so
// a note folded back inside a bus already sits at the right place in the mix.
struct Mixdown {
    explicit Mixdown(size_t frames) : dry(frames, true), send(frames, true), frames(frames) {}
    Buffer bus() const { return Buffer(frames, true); }
    // The reverb feed is taken after the gain, so turning a part down lowers its reverb in
    // proportion: gain 0.5 with reverbSend 0.3 feeds 0.15.
    void add(const Buffer& b, float gain, float reverbSend, const char* name) {
        // FERLOW_SOUNDS_VERBOSE=1 prints each part's level, to balance a mix without guessing.
        if (std::getenv("FERLOW_SOUNDS_VERBOSE"))
            std::fprintf(stderr, "  %-10s rms %6.1f dB\n", name, 20 * std::log10(b.rms() * gain + 1e-12));
        dry.mixIn(b, 0, gain);
        send.mixIn(b, 0, gain * reverbSend);
    }
    // Circular reverb, loudness to a common level, then a soft ceiling.
    Buffer finish(double room, double damping, float wet, double rmsDb) {
        // The reverb goes in before the level is measured, so its tail counts towards the
        // loudness. The steps here change dry in place, so call finish() once, after the last
        // add().
        reverbLoop(send, dry, room, damping, wet, true);
        const double rms = dry.rms();
        // A mix at twice the target level is scaled by 0.5. A silent one is left as it is, because
        // dividing by its zero level would turn the samples into NaN.
        if (rms > 0) dry.scale(float(dbToGain(rmsDb) / rms));
        // Limiting follows the scaling because its thresholds are fixed sample values; scaling
        // afterwards would move the ceiling.
        for (float& v : dry.l) v = softLimit(v, 0.6f, 0.9f);
        for (float& v : dry.r) v = softLimit(v, 0.6f, 0.9f);
        return dry;
    }
    Buffer dry, send;
    size_t frames;
};

constexpr double kMusicRmsDb = -17.0;

// The space after each copy keeps bars readable when patterns are joined; steps() skips it, so it
// takes no time.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s + " ";
    return out;
}

// ---------------------------------------------------------------------------------------------
// "menu": friendly and light. F major, 104 bpm, 16 bars: marimba tune over electric piano,
// a soft pad, a round bass and a shaker groove.
Buffer menuTrack() {
    const double bpm = 104;
    const int bars = 16;
    // 64 beats at 104 bpm last about 36.92 s. Sequences have to end on beat 64, since play() does
    // not check bar lengths and would place surplus notes beyond the loop.
    const size_t frames = size_t(frameAt(beatSeconds(bars * 4, bpm)));
    // The fixed seed is shared by the parts in turn, so adding a note or moving a play() call
    // changes the random timing and velocity of what is rendered after it.
    Rng rng(101);
    Mixdown mix(frames);

    // The chords carry no lengths, so the loop below can give the same harmony a different rhythm
    // in each part.
    struct Bar {
        const char* pad;
        const char* keys;
        const char* root;
        const char* fifth;
        const char* up;
    };
    const Bar F{"F3+A3+C4", "A3+C4+F4", "F2", "C3", "F3"};
    const Bar CE{"E3+G3+C4", "G3+C4+E4", "E2", "G2", "E3"};
    const Bar Dm{"D3+F3+A3", "A3+D4+F4", "D2", "A2", "D3"};
    const Bar Bb{"D3+F3+Bb3", "Bb3+D4+F4", "Bb1", "F2", "Bb2"};
    const Bar C{"E3+G3+C4", "G3+C4+E4", "C2", "G2", "C3"};
    const Bar C7{"E3+Bb3+C4", "G3+Bb3+E4", "C2", "G2", "Bb2"};
    // All sixteen entries must be present: a shorter list would still compile but leave null
    // pointers, which std::string cannot be built from.
    const std::array<Bar, bars> song = {F, CE, Dm, Bb, F, CE, Bb, C, Dm, Bb, F, C, Bb, C, F, C7};

    std::string pad, keys, bass;
    for (const Bar& b : song) {
        pad += std::string(b.pad) + ":4 ";
        // Three hits of 1.5, 1 and 1.5 beats fill the bar; the bass line below also adds up to 4,
        // which keeps the parts aligned.
        keys += std::string(b.keys) + ":1.5 " + b.keys + ":1 " + b.keys + ":1.5 ";
        bass += std::string(b.root) + ":1 r:0.5 " + b.root + ":0.5 " + b.fifth + ":1 r:0.5 " + b.up + ":0.5 ";
    }
    // Eight bars, 32 beats. The sparkle part relies on this length, as it enters on beat 32
    // together with melodyB.
    const std::string melodyA =
        "C5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 C5:1 | E5:0.5 G5:0.5 C6:1 G5:1 E5:1 | "
        "D5:0.5 F5:0.5 A5:1.5 G5:0.5 F5:1 | F5:1 D5:0.5 F5:0.5 G5:2 | "
        "A5:0.5 C6:0.5 A5:0.5 F5:0.5 G5:1 A5:1 | G5:0.5 E5:0.5 C5:1 E5:0.5 G5:0.5 C6:1 | "
        "D6:0.75 C6:0.25 Bb5:0.5 A5:0.5 G5:1 F5:1 | G5:1.5 E5:0.5 C5:2";
    const std::string melodyB =
        "A5:0.5 A5:0.5 D6:1 C6:0.5 A5:0.5 F5:1 | F5:0.5 G5:0.5 Bb5:1 A5:0.5 G5:0.5 F5:1 | "
        "C5:0.5 F5:0.5 A5:0.5 C6:0.5 F6:1.5 r:0.5 | E6:0.5 D6:0.5 C6:1 G5:1 E5:1 | "
        "D6:0.5 C6:0.5 Bb5:0.5 A5:0.5 Bb5:1 D6:1 | C6:1 E6:0.5 D6:0.5 C6:1 G5:1 | "
        "A5:1 G5:0.5 F5:0.5 A5:1 C6:1 | Bb5:0.5 A5:0.5 G5:0.5 E5:0.5 C5:1 r:1";

    Buffer melody = mix.bus();
    play(melody, {mallet, bpm, 0.8f, 0.15f, 0.9}, melodyA + " | " + melodyB, 0, rng);
    Buffer sparkle = mix.bus();
    // Doubles the second half of the tune an octave higher (12 semitones). The wrap flag is
    // spelled out only to reach transpose, the last field of Part.
    play(sparkle, {bell, bpm, 0.2f, -0.35f, 0.9, 0.006, true, 12}, melodyB, 32, rng);
    Buffer keysBus = mix.bus();
    play(keysBus, {epiano, bpm, 0.45f, -0.2f, 0.92}, keys, 0, rng);
    Buffer padBus = mix.bus();
    // Full legato and no timing offset let each chord last exactly until the next one starts.
    play(padBus, {softPad, bpm, 0.5f, 0.f, 1.0, 0.0}, pad, 0, rng);
    Buffer bassBus = mix.bus();
    play(bassBus, {roundBass, bpm, 0.75f, 0.f, 0.85, 0.003}, bass, 0, rng);
    Buffer drums = mix.bus();
    const Part kickPart{softKick, bpm, 0.7f, 0.f, 1, 0.002};
    const Part rimPart{rim, bpm, 0.35f, -0.25f, 1, 0.004};
    const Part shakerPart{shaker, bpm, 0.32f, 0.3f, 1, 0.006};
    steps(drums, kickPart, repeat("x.......x.......", bars), 0, 0.25, rng);
    // The last bar is written out separately: its two extra hits on the final sixteenths lead back
    // into the first bar, and 15 + 1 bars keep the total at 16.
    steps(drums, rimPart, repeat("....x.......x...", bars - 1) + "....x.......x.xx", 0, 0.25, rng);
    steps(drums, shakerPart, repeat("o.x.o.x.o.x.o.x.", bars), 0, 0.25, rng);

    mix.add(melody, 1.0f, 0.35f, "melody");
    mix.add(sparkle, 1.0f, 0.6f, "sparkle");
    mix.add(keysBus, 0.5f, 0.3f, "keys");
    mix.add(padBus, 0.55f, 0.5f, "pad");
    mix.add(bassBus, 0.75f, 0.05f, "bass");
    mix.add(drums, 1.1f, 0.15f, "drums");
    return mix.finish(0.7, 0.45, 0.9f, kMusicRmsDb);
}

// ---------------------------------------------------------------------------------------------
// "biometano": rural and warm. G major waltz, 126 bpm in 3/4, 24 bars: fingerpicked guitar,
// an accordion keeping the "pah-pah", a wooden flute with the tune.
Buffer biometanoTrack() {
    const double bpm = 126;
    const int bars = 24;
    // In 3/4 a bar is 3 beats, so the loop is 72 beats, about 34.29 s.
    const size_t frames = size_t(frameAt(beatSeconds(bars * 3, bpm)));
    Rng rng(202);
    Mixdown mix(frames);

    struct Bar {
        std::array<const char*, 4> guitar;
        const char* reed;
        const char* bass;
    };
    const Bar G{{"G2", "D3", "G3", "B3"}, "B3+D4+G4", "G2"};
    const Bar C{{"C3", "G3", "C4", "E4"}, "C4+E4+G4", "C2"};
    const Bar Em{{"E2", "B2", "E3", "G3"}, "B3+E4+G4", "E2"};
    const Bar Am{{"A2", "E3", "A3", "C4"}, "C4+E4+A4", "A2"};
    const Bar D{{"D3", "A3", "D4", "F#4"}, "A3+D4+F#4", "D2"};
    const std::array<Bar, bars> song = {G, G, C,  G,  Em, Am, D,  D,   // A
                                        G, G, C,  G,  Em, Am, D,  G,   // A'
                                        C, G, Am, Em, C,  G,  Am, D};  // B

    std::string guitarSeq, reedSeq, bassSeq;
    for (int i = 0; i < bars; ++i) {
        const Bar& b = song[size_t(i)];
        // Six half-beat notes run up the chord and back down, filling 3 beats; the G bar becomes
        // G2 D3 G3 B3 G3 D3.
        for (int k : {0, 1, 2, 3, 2, 1}) guitarSeq += std::string(b.guitar[size_t(k)]) + ":0.5 ";
        // The accordion rests on beat one and plays chords on two and three. From bar index 16 it
        // gets only rests, because reedTune takes over there.
        reedSeq += i < 16 ? std::string("r:1 ") + b.reed + ":1 " + b.reed + ":1 " : std::string("r:3 ");
        bassSeq += std::string(b.bass) + ":2 r:1 ";
    }
    // Each section is 24 beats. In the last one r:12 covers four silent bars with a single token,
    // followed by four held notes.
    const std::string fluteSeq =
        // A
        "D5:1 G5:1 A5:1 | B5:2 A5:0.5 G5:0.5 | E5:1 G5:1 C6:1 | B5:2 G5:1 | "
        "E5:1 G5:1 B5:1 | A5:1.5 G5:0.5 E5:1 | F#5:1 A5:1 D6:1 | C6:1.5 B5:0.5 A5:1 | "
        // A'
        "D5:1 G5:1 A5:1 | B5:1 D6:1 B5:1 | C6:1.5 B5:0.5 A5:1 | G5:2 B5:1 | "
        "E6:1 D6:1 B5:1 | C6:1 A5:1 E5:1 | F#5:1 A5:0.5 B5:0.5 A5:1 | G5:3 | "
        // B: the accordion sings, the flute holds long notes above it at the end
        "r:12 | G5:3 | B5:3 | C6:3 | A5:3";
    const std::string reedTune =
        "E4:1 G4:1 C5:1 | D5:1.5 B4:0.5 G4:1 | A4:1 C5:1 E5:1 | E5:1.5 D5:0.5 B4:1 | "
        "C5:1 E5:1 G5:1 | B4:1 D5:1 G5:1 | A5:1 G5:0.5 E5:0.5 C5:1 | D5:1 F#5:1 A5:1";

    Buffer guitarBus = mix.bus();
    // Legato 3.0 holds a half-beat note of 0.238 s for 0.714 s, so neighbouring strings ring over
    // each other.
    play(guitarBus, {guitar, bpm, 0.55f, -0.25f, 3.0, 0.008}, guitarSeq, 0, rng);
    Buffer reedBus = mix.bus();
    play(reedBus, {reed, bpm, 0.5f, 0.3f, 0.6, 0.006}, reedSeq, 0, rng);
    // Beat 48 is bar 16 times 3 beats, where the chords stop. Both lines share one bus and
    // therefore one gain and reverb amount; their balance comes from the velocities, 0.5 and 0.75.
    play(reedBus, {reed, bpm, 0.75f, 0.2f, 0.92, 0.006}, reedTune, 48, rng);
    Buffer fluteBus = mix.bus();
    play(fluteBus, {flute, bpm, 0.8f, 0.1f, 0.93, 0.008}, fluteSeq, 0, rng);
    Buffer bassBus = mix.bus();
    play(bassBus, {roundBass, bpm, 0.7f, 0.f, 0.9, 0.004}, bassSeq, 0, rng);
    Buffer drums = mix.bus();
    // With half-beat steps a bar is six characters, not the sixteen used in the 4/4 tracks.
    steps(drums, {softKick, bpm, 0.55f, 0.f, 1, 0.002}, repeat("x.....", bars), 0, 0.5, rng);
    steps(drums, {shaker, bpm, 0.26f, 0.35f, 1, 0.008}, repeat("xoxoxo", bars), 0, 0.5, rng);
    // Sixteen silent bars delay the tambourine until the accordion tune; it then plays on beats
    // two and three.
    steps(drums, {tambourine, bpm, 0.22f, -0.35f, 1, 0.006}, repeat("......", 16) + repeat("..x.x.", 8), 0,
          0.5, rng);

    mix.add(guitarBus, 1.3f, 0.3f, "guitar");
    mix.add(reedBus, 0.55f, 0.35f, "accordion");
    mix.add(fluteBus, 0.85f, 0.4f, "flute");
    mix.add(bassBus, 0.8f, 0.05f, "bass");
    mix.add(drums, 0.95f, 0.2f, "drums");
    return mix.finish(0.78, 0.55, 0.9f, kMusicRmsDb);
}

// ---------------------------------------------------------------------------------------------
// "efficienza": bright and modern. C major, 120 bpm, 16 bars: a pumping wide pad, a plucked
// sixteenth arpeggio with echoes, offbeat sub bass, four-on-the-floor from bar 5 and a bell
// lead from bar 9.
Buffer efficienzaTrack() {
    const double bpm = 120;
    const int bars = 16;
    const size_t frames = size_t(frameAt(beatSeconds(bars * 4, bpm)));
    Rng rng(303);
    Mixdown mix(frames);

    struct Bar {
        const char* pad;
        std::array<const char*, 4> arp;
        const char* bass;
    };
    const Bar Cmaj7{"C4+E4+G4+B4", {"C5", "E5", "G5", "B5"}, "C2"};
    const Bar Gadd9{"G3+B3+D4+A4", {"D5", "G5", "A5", "B5"}, "G1"};
    const Bar Am7{"A3+C4+E4+G4", {"C5", "E5", "G5", "A5"}, "A1"};
    const Bar Fmaj7{"F3+A3+C4+E4", {"C5", "E5", "F5", "A5"}, "F1"};
    const std::array<Bar, 4> cycle = {Cmaj7, Gadd9, Am7, Fmaj7};

    std::string padSeq, arpSeq, bassSeq;
    // The last group swaps its top two notes, so the figure turns around before the next bar.
    // Sixteen steps of 0.25 beat fill the 4 beats.
    const std::array<int, 16> arpOrder = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 3, 2};
    for (int i = 0; i < bars; ++i) {
        const Bar& b = cycle[size_t(i % 4)];
        padSeq += std::string(b.pad) + ":4 ";
        for (int k : arpOrder) arpSeq += std::string(b.arp[size_t(k)]) + ":0.25 ";
        for (int k = 0; k < 4; ++k) bassSeq += std::string("r:0.5 ") + b.bass + ":0.5 ";
    }
    const std::string lead =
        "E6:1 G6:0.5 E6:0.5 D6:1 C6:1 | D6:1.5 B5:0.5 G5:2 | C6:0.5 D6:0.5 E6:1 G6:1 E6:1 | "
        "F6:1 E6:0.5 D6:0.5 C6:2 | E6:0.5 E6:0.5 G6:1 B6:1 G6:1 | A6:1 G6:0.5 D6:0.5 B5:2 | "
        "C6:1 E6:1 A6:1 G6:1 | F6:1 E6:1 C6:1 A5:1";

    Buffer padBus = mix.bus();
    play(padBus, {superSaw, bpm, 0.6f, 0.f, 0.97, 0.0}, padSeq, 0, rng);
    // Side-chain pump: the pad ducks on every beat, the signature breath of the style.
    const double beatLen = beatSeconds(1, bpm);
    // Runs after the pad is rendered and before it is mixed, so only the pad is ducked. The loop
    // holds 64 whole beats, so the gain curve also meets itself at the seam.
    for (size_t i = 0; i < frames; ++i) {
        const double ph = std::fmod(double(i) / kRate, beatLen) / beatLen;
        const double x = std::min(1.0, ph / 0.45);
        // The gain starts each beat at 0.35 and eases back to 1 over the first 45% of it. Halfway
        // through that rise x is 0.5, which gives 0.35 + 0.65 * 0.5 = 0.675.
        const float g = float(0.35 + 0.65 * x * x * (3 - 2 * x));
        padBus.l[i] *= g;
        padBus.r[i] *= g;
    }
    Buffer arpBus = mix.bus();
    play(arpBus, {synthPluck, bpm, 0.42f, 0.15f, 0.8, 0.002}, arpSeq, 0, rng);
    // 0.75 beat is 0.375 s, three arpeggio steps, so the echoes fall on the sixteenth grid. The
    // notes must already be in the bus.
    echo(arpBus, beatSeconds(0.75, bpm), 0.38f, 4, true);
    Buffer leadBus = mix.bus();
    play(leadBus, {bell, bpm, 0.55f, -0.1f, 0.9, 0.004}, lead, 32, rng);
    echo(leadBus, beatSeconds(0.5, bpm), 0.3f, 3, true);
    Buffer bassBus = mix.bus();
    play(bassBus, {subBass, bpm, 0.8f, 0.f, 0.85, 0.0}, bassSeq, 0, rng);
    Buffer drums = mix.bus();
    const Part kickPart{kick, bpm, 0.85f, 0.f, 1, 0.0};
    const Part clapPart{clap, bpm, 0.5f, 0.05f, 1, 0.002};
    const Part hatPart{hatClosed, bpm, 0.4f, 0.3f, 1, 0.003};
    const Part openPart{hatOpen, bpm, 0.35f, -0.3f, 1, 0.002};
    // The silent bars count towards the total: 4 + 12 here and 4 + 11 + 1 for the clap both give
    // the 16 bars of the loop.
    steps(drums, kickPart, repeat("................", 4) + repeat("x...x...x...x...", 12), 0, 0.25, rng);
    steps(drums, clapPart,
          repeat("................", 4) + repeat("....x.......x...", 11) + "....x.......x.xx", 0, 0.25, rng);
    steps(drums, hatPart, repeat("oxoxoxoxoxoxoxox", bars), 0, 0.25, rng);
    // Enters at bar 9 along with the lead and hits halfway between the kicks.
    steps(drums, openPart, repeat("................", 8) + repeat("..x...x...x...x.", 8), 0, 0.25, rng);

    mix.add(padBus, 0.8f, 0.35f, "pad");
    mix.add(arpBus, 1.1f, 0.3f, "arp");
    mix.add(leadBus, 0.9f, 0.45f, "lead");
    mix.add(bassBus, 0.75f, 0.0f, "bass");
    mix.add(drums, 0.6f, 0.1f, "drums");
    return mix.finish(0.72, 0.35, 0.8f, kMusicRmsDb);
}

}  // namespace

// Only function pointers are stored, so a track is rendered when its entry's render is called. The
// path also names the output file, and 3.0 is the quality value main prints for the encoder.
void addMusic(std::vector<SoundDef>& out) {
    out.push_back({"Music/menu", 3.0, menuTrack});
    out.push_back({"Music/biometano", 3.0, biometanoTrack});
    out.push_back({"Music/efficienza", 3.0, efficienzaTrack});
}

}  // namespace sounds
