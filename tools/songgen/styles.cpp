/*
 * Builds two fixed tables, one of band sounds and one of singers, and looks entries up by id.
 * Small helpers fill in a drum voice, a synth patch or an instrument; the patch modifiers take and
 * return copies, so they nest freely. MakeStyles combines these into Style records, and
 * MakeSingers builds singers from Voice plus a few overrides. Each table is built on first use and
 * stays constant afterwards, which lets the Find functions return pointers into it. DrumIndex
 * defines the order of the drum slots, and each kit has to be filled in that same order.
 */
#include "styles.h"

#include <cstring>
#include <map>

namespace bd::songgen {
namespace {

// Drum kit pieces.
DrumVoice Kick(float hz, float startHz, float decay, float click, float drive = 0) {
    // The drum helpers start from DrumVoice's own defaults and set only some fields, so changing a
    // default there also changes the drums that leave it alone.
    DrumVoice v;
    v.tone = 1;
    v.toneHz = hz;
    v.toneStartHz = startHz;
    v.pitchDecay = 0.03f;
    v.toneDecay = decay;
    v.click = click;
    v.drive = drive;
    return v;
}

DrumVoice Snare(float toneHz, float noiseDecay, float noise, float low, float high, float level = 0.8f) {
    DrumVoice v;
    v.tone = 0.5f;
    v.toneHz = toneHz;
    // The tone starts 1.4 times above its resting pitch, so a 200 Hz snare begins at 280 Hz.
    v.toneStartHz = toneHz * 1.4f;
    v.pitchDecay = 0.015f;
    v.toneDecay = 0.06f;
    v.noise = noise;
    v.noiseDecay = noiseDecay;
    v.noiseLow = low;
    v.noiseHigh = high;
    v.level = level;
    return v;
}

DrumVoice Hat(float decay, float level = 0.3f) {
    DrumVoice v;
    v.metal = 0.7f;
    v.metalHz = 420;
    v.metalDecay = decay;
    v.noise = 0.4f;
    v.noiseLow = 7000;
    v.noiseHigh = 14000;
    // The noise dies away sooner than the metal, at 0.8 of its decay: 0.035 s gives 0.028 s.
    // Closed and open hats share this helper and differ mainly in the decay passed in.
    v.noiseDecay = decay * 0.8f;
    v.level = level;
    return v;
}

DrumVoice Crash(float decay, float level = 0.32f) {
    // Starts from a hat, so later changes to Hat's metal amount, upper noise limit or noise decay
    // ratio reach the crashes as well.
    DrumVoice v = Hat(decay, level);
    v.metalHz = 520;
    v.noise = 0.7f;
    v.noiseLow = 4000;
    return v;
}

DrumVoice Clap(float decay, float level = 0.6f) {
    DrumVoice v;
    v.noise = 1;
    // The burst count sets a clap apart from Shaker, which is also pure noise but in a higher band
    // and with the default bursts.
    v.bursts = 4;
    v.noiseLow = 900;
    v.noiseHigh = 6000;
    v.noiseDecay = decay;
    v.level = level;
    return v;
}

DrumVoice Shaker(float decay, float level = 0.25f) {
    DrumVoice v;
    v.noise = 1;
    v.noiseLow = 4500;
    v.noiseHigh = 11000;
    v.noiseDecay = decay;
    v.level = level;
    return v;
}

DrumVoice Tom(float hz, float decay, float level = 0.7f) {
    DrumVoice v;
    v.tone = 1;
    v.toneHz = hz;
    // Toms bend further than the other drums with a fixed ratio: 1.6 times the resting pitch, so a
    // 110 Hz tom starts at 176 Hz.
    v.toneStartHz = hz * 1.6f;
    v.pitchDecay = 0.05f;
    v.toneDecay = decay;
    v.noise = 0.12f;
    v.noiseLow = 200;
    v.noiseHigh = 3000;
    v.noiseDecay = 0.02f;
    v.level = level;
    return v;
}

// Sets neither the pitch decay nor the upper noise limit, so both come from DrumVoice.
DrumVoice Rim(float level = 0.45f) {
    DrumVoice v;
    v.tone = 0.7f;
    v.toneHz = 1700;
    v.toneStartHz = 1900;
    v.toneDecay = 0.018f;
    v.noise = 0.3f;
    v.noiseLow = 2000;
    v.noiseDecay = 0.01f;
    v.level = level;
    return v;
}

DrumVoice Timpani(float hz, float level = 0.9f) {
    DrumVoice v;
    v.tone = 1;
    v.toneHz = hz;
    // A small bend of 1.15 keeps the note recognisable as a pitch: 55 Hz starts at about 63 Hz.
    v.toneStartHz = hz * 1.15f;
    v.pitchDecay = 0.08f;
    v.toneDecay = 0.55f;
    v.noise = 0.15f;
    v.noiseLow = 80;
    v.noiseHigh = 900;
    v.noiseDecay = 0.05f;
    v.level = level;
    return v;
}

DrumVoice Clank(float hz, float level = 0.4f) {
    DrumVoice v;
    v.metal = 1;
    v.metalHz = hz;
    v.metalDecay = 0.12f;
    v.tone = 0.4f;
    v.toneHz = hz * 1.7f;
    // Start and rest pitch are equal, so the tone has no glide. It sits at 1.7 times the metal's
    // frequency, 1224 Hz for a 720 Hz clank, which keeps the two from forming a plain harmonic.
    v.toneStartHz = hz * 1.7f;
    v.toneDecay = 0.09f;
    v.level = level;
    return v;
}

DrumVoice Tambourine(float level = 0.3f) {
    DrumVoice v;
    v.metal = 0.6f;
    v.metalHz = 1250;
    v.metalDecay = 0.09f;
    v.noise = 0.5f;
    v.noiseLow = 6000;
    v.noiseDecay = 0.07f;
    v.level = level;
    return v;
}

// Melodic instruments.
Adsr Env(float a, float d, float s, float r) { return Adsr{a, d, s, r}; }

// Wraps a finished patch as an instrument. The patch is copied in, so changes made to the caller's
// patch afterwards have no effect; finish it first or edit the instrument's own synth field.
Instrument SynthOf(int centre, SynthPatch p, int voicing = 0, float gate = 0.9f) {
    Instrument i;
    i.kind = InstrumentKind::Synth;
    i.synth = p;
    i.centre = centre;
    i.voicing = voicing;
    i.gate = gate;
    return i;
}

// Takes a strum time where SynthOf takes a voicing, so a plucked chord part that needs a voicing
// sets it on the result.
Instrument PluckOf(int centre, PluckPatch p, float strum = 0, float gate = 0.95f) {
    Instrument i;
    i.kind = InstrumentKind::Pluck;
    i.pluck = p;
    i.centre = centre;
    i.strum = strum;
    i.gate = gate;
    return i;
}

Instrument FmOf(int centre, FmPatch p, float gate = 0.9f) {
    Instrument i;
    i.kind = InstrumentKind::Fm;
    i.fm = p;
    i.centre = centre;
    i.gate = gate;
    return i;
}

// The four levels are weights that need not add up to 1: the practice bass uses 0.3 triangle and 1
// sine.
SynthPatch Patch(float saw, float square, float tri, float sine) {
    SynthPatch p;
    p.saw = saw;
    p.square = square;
    p.tri = tri;
    p.sine = sine;
    return p;
}

SynthPatch Filtered(SynthPatch p, float cutoff, float envAmt, float fDecay, float q) {
    // Also selects the filter mode, so a patch that needs another mode must set it after this call
    // or not use this helper.
    p.filter = 1;
    p.cutoff = cutoff;
    p.envAmt = envAmt;
    p.fDecay = fDecay;
    p.q = q;
    return p;
}

SynthPatch WithEnv(SynthPatch p, Adsr a) {
    p.amp = a;
    return p;
}

// The delay defaults to 0.2, so calls that pass only rate and depth still get a late vibrato.
SynthPatch WithVibrato(SynthPatch p, float rate, float depth, float delay = 0.2f) {
    p.vibRate = rate;
    p.vibDepth = depth;
    p.vibDelay = delay;
    return p;
}

SynthPatch Unison(SynthPatch p, int voices, float detune) {
    p.unison = voices;
    p.detune = detune;
    return p;
}

// Each block fills one Style and stores a copy under its own id. A repeated id would silently
// replace the earlier entry. Levels, room and echo settings that a block leaves out keep the
// defaults from the Style struct.
std::map<std::string, Style> MakeStyles() {
    std::map<std::string, Style> m;

    {  // Week 0, the practice room: clean and friendly. Electric piano, round bass, light kit.
        Style s;
        s.id = "practice";
        // Slots follow the letters of DrumIndex: 0 kick, 1 snare, 2 hat, 3 open hat, 4 cymbal, 5
        // percussion, 6 low tom, 7 high tom. A kit may put any sound in a slot, but song patterns
        // address it by that letter.
        s.drums[0] = Kick(52, 130, 0.22f, 0.2f);
        s.drums[1] = Snare(200, 0.12f, 0.7f, 1200, 7000);
        s.drums[2] = Hat(0.035f);
        s.drums[3] = Hat(0.22f, 0.22f);
        s.drums[4] = Crash(0.9f);
        s.drums[5] = Rim();
        s.drums[6] = Tom(110, 0.2f);
        s.drums[7] = Tom(165, 0.16f);
        s.bass = SynthOf(40, WithEnv(Patch(0, 0, 0.3f, 1), Env(0.005f, 0.5f, 0.5f, 0.08f)));
        // This patch never went through Filtered, so the filter mode is set to 0 directly on the
        // instrument's copy.
        s.bass.synth.filter = 0;
        s.comp = FmOf(60, FmPatch{1, 1.6f, 0.25f, 0.5f, Env(0.003f, 1.2f, 0.35f, 0.3f), 1});
        s.lead = SynthOf(72, WithVibrato(Filtered(WithEnv(Patch(0, 0.55f, 0.45f, 0), Env(0.01f, 0.3f, 0.7f, 0.1f)), 3000, 0, 0.2f, 0.7f), 5.0f, 0.12f));
        s.arp = FmOf(72, FmPatch{2, 1.5f, 0.2f, 0.2f, Env(0.002f, 0.4f, 0, 0.15f), 1});
        s.reverb = 0.18f;
        m[s.id] = s;
    }
    {  // Week 1, the street corner: a strummed guitar, upright bass, cajon and shaker, harmonica.
        Style s;
        s.id = "street";
        // A kick with added low noise stands in for the cajon. The extra fields are set before the
        // voice is copied into its slot.
        DrumVoice cajon = Kick(68, 110, 0.16f, 0.05f);
        cajon.noise = 0.2f;
        cajon.noiseLow = 100;
        cajon.noiseHigh = 1500;
        cajon.noiseDecay = 0.03f;
        s.drums[0] = cajon;
        DrumVoice slap = Snare(260, 0.09f, 0.8f, 900, 6000, 0.7f);
        s.drums[1] = slap;
        s.drums[2] = Shaker(0.04f);
        // The open hat and cymbal slots share one tambourine sound and differ only in level, 0.3
        // against 0.4, so a pattern's cymbal hit is simply a louder shake here.
        s.drums[3] = Tambourine();
        s.drums[4] = Tambourine(0.4f);
        s.drums[5] = Clap(0.08f, 0.45f);
        s.drums[6] = Tom(95, 0.18f);
        s.drums[7] = Tom(140, 0.15f);
        s.bass = PluckOf(40, PluckPatch{1.0f, 0.25f, 0.25f, 1, 0.06f});
        s.comp = PluckOf(57, PluckPatch{2.2f, 0.55f, 0.6f, 1, 0.08f}, 0.011f);
        // PluckOf has no voicing argument, so it is assigned afterwards.
        s.comp.voicing = 2;
        SynthPatch harp = WithVibrato(WithEnv(Patch(0.3f, 0.7f, 0, 0), Env(0.02f, 0.2f, 0.8f, 0.08f)), 5.0f, 0.15f);
        harp.pw = 0.3f;
        // Uses filter mode 2, which Filtered cannot select, so cutoff and q are set by hand too.
        harp.filter = 2;
        harp.cutoff = 1400;
        harp.q = 1.2f;
        harp.scoop = 0.5f;
        harp.scoopTime = 0.05f;
        s.lead = SynthOf(72, harp);
        s.arp = PluckOf(69, PluckPatch{1.2f, 0.7f, 0.8f, 1, 0.05f});
        s.reverb = 0.12f;
        s.compLevel = 0.09f;
        m[s.id] = s;
    }
    {  // Week 2, the stadium: rock. Punchy kit, driven power chords, saw bass, screaming lead.
        Style s;
        s.id = "stadium";
        s.drums[0] = Kick(55, 160, 0.2f, 0.35f, 1.5f);
        s.drums[1] = Snare(190, 0.17f, 1.0f, 800, 9000, 0.9f);
        s.drums[2] = Hat(0.04f);
        s.drums[3] = Hat(0.3f, 0.25f);
        s.drums[4] = Crash(1.2f, 0.38f);
        s.drums[5] = Clap(0.1f, 0.5f);
        s.drums[6] = Tom(90, 0.25f, 0.8f);
        s.drums[7] = Tom(140, 0.2f, 0.8f);
        s.bass = SynthOf(40, Filtered(WithEnv(Patch(0.8f, 0.2f, 0, 0), Env(0.003f, 0.3f, 0.65f, 0.05f)), 350, 900, 0.1f, 0.9f));
        // Filtered, WithEnv and Unison each touch different fields, so their nesting order does
        // not matter. Drive and the post setting have no helper and are set on the result.
        SynthPatch power = Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.004f, 0.6f, 0.8f, 0.08f)), 2400, 0, 0.2f, 0.7f), 3, 14);
        power.drive = 3.0f;
        power.post = 3200;
        // The third argument is voicing 1, the only use of that value in the table; the castle
        // brass and the street guitar use 2, and the rest keep 0.
        s.comp = SynthOf(50, power, 1);
        SynthPatch lead = WithVibrato(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.01f, 0.3f, 0.8f, 0.1f)), 3200, 0, 0.2f, 0.8f), 6, 0.25f, 0.15f);
        lead.drive = 2.5f;
        lead.post = 4500;
        lead.scoop = 0.6f;
        s.lead = SynthOf(72, lead);
        s.arp = SynthOf(64, Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.002f, 0.12f, 0.2f, 0.05f)), 900, 2500, 0.06f, 1.0f));
        s.reverb = 0.14f;
        s.compLevel = 0.085f;
        m[s.id] = s;
    }
    {  // Week 3, the factory: electro. Machine kick, clap, metal hats and clanks, acid bass.
        Style s;
        s.id = "factory";
        s.drums[0] = Kick(48, 180, 0.25f, 0.4f, 2.0f);
        s.drums[1] = Clap(0.12f, 0.7f);
        DrumVoice hat = Hat(0.03f, 0.32f);
        // Both hats replace Hat's 420 Hz metal with 600 Hz. Keep the two equal so that the closed
        // and open sounds still match as one instrument.
        hat.metalHz = 600;
        s.drums[2] = hat;
        DrumVoice open = Hat(0.18f, 0.25f);
        open.metalHz = 600;
        s.drums[3] = open;
        s.drums[4] = Crash(0.8f, 0.3f);
        s.drums[5] = Clank(720);
        s.drums[6] = Tom(80, 0.3f);
        // The high tom slot holds a second, higher clank, so a tom fill written with both letters
        // moves from drum to metal in this style.
        s.drums[7] = Clank(1100, 0.3f);
        // The low cutoff of 300 with a large envelope amount of 2200 and the table's highest q,
        // 3.5, makes the filter movement a main part of the bass sound.
        SynthPatch acid = Filtered(WithEnv(Patch(0.4f, 0.6f, 0, 0), Env(0.002f, 0.2f, 0.5f, 0.04f)), 300, 2200, 0.09f, 3.5f);
        acid.drive = 1.5f;
        acid.post = 5000;
        s.bass = SynthOf(40, acid);
        s.comp = SynthOf(60, Filtered(WithEnv(Patch(0.3f, 0.7f, 0, 0), Env(0.002f, 0.15f, 0.25f, 0.05f)), 1100, 3000, 0.07f, 2.0f));
        s.lead = FmOf(72, FmPatch{2, 4, 0.8f, 0.1f, Env(0.002f, 0.3f, 0.5f, 0.06f), 1});
        s.arp = SynthOf(72, Filtered(WithEnv(Patch(0, 1, 0, 0), Env(0.001f, 0.08f, 0.1f, 0.03f)), 2500, 2000, 0.05f, 1.2f));
        s.reverb = 0.1f;
        // Three steps, at the song format's default of four steps per beat, are three quarters of
        // a beat, so repeats fall between the beats. At 120 bpm that is 0.375 s.
        s.echoSteps = 3;
        s.echoFeedback = 0.4f;
        s.echoMix = 0.35f;
        m[s.id] = s;
    }
    {  // Week 4, at sea: a shanty band. Stomps and claps, tambourine, accordion, tuba, fiddle.
        Style s;
        s.id = "sea";
        DrumVoice stomp = Kick(60, 100, 0.2f, 0.05f);
        stomp.noise = 0.35f;
        stomp.noiseLow = 60;
        stomp.noiseHigh = 900;
        stomp.noiseDecay = 0.06f;
        s.drums[0] = stomp;
        s.drums[1] = Clap(0.1f, 0.7f);
        s.drums[2] = Tambourine(0.28f);
        s.drums[3] = Tambourine(0.35f);
        s.drums[4] = Crash(1.0f, 0.3f);
        s.drums[5] = Rim(0.4f);
        s.drums[6] = Tom(85, 0.3f, 0.8f);
        s.drums[7] = Tom(125, 0.25f);
        SynthPatch tuba = Filtered(WithEnv(Patch(0.4f, 0, 0, 0.8f), Env(0.02f, 0.3f, 0.7f, 0.06f)), 500, 300, 0.1f, 0.7f);
        // The gate of 0.7 against the usual 0.9 leaves a gap after each note, which keeps the bass
        // line short and bouncy.
        s.bass = SynthOf(40, tuba, 0, 0.7f);
        SynthPatch accordion = Unison(Filtered(WithEnv(Patch(0.5f, 0.5f, 0, 0), Env(0.03f, 0.2f, 0.85f, 0.08f)), 2200, 0, 0.2f, 0.7f), 2, 18);
        accordion.pw = 0.35f;
        // The narrower pulse width acts on the square half of the patch; the saw half is
        // unaffected by it.
        accordion.tremolo = 0.12f;
        accordion.tremRate = 5.5f;
        s.comp = SynthOf(62, accordion);
        SynthPatch fiddle = WithVibrato(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.03f, 0.3f, 0.8f, 0.08f)), 3000, 0, 0.2f, 0.8f), 6, 0.2f, 0.12f);
        fiddle.scoop = 0.3f;
        s.lead = SynthOf(74, fiddle);
        s.arp = PluckOf(67, PluckPatch{0.8f, 0.6f, 0.7f, 1, 0.05f});
        s.reverb = 0.13f;
        m[s.id] = s;
    }
    {  // Week 5, the forest: mysterious. Deep soft drums, shaker, bells, a sub bass and a flute.
        Style s;
        s.id = "forest";
        s.drums[0] = Kick(45, 90, 0.35f, 0.0f);
        s.drums[1] = Rim(0.5f);
        s.drums[2] = Shaker(0.05f, 0.22f);
        s.drums[3] = Shaker(0.15f, 0.22f);
        s.drums[4] = Crash(1.6f, 0.25f);
        s.drums[5] = Clank(1500, 0.2f);
        s.drums[6] = Tom(70, 0.4f, 0.8f);
        s.drums[7] = Tom(105, 0.3f, 0.7f);
        s.bass = SynthOf(40, WithEnv(Patch(0, 0, 0.2f, 1), Env(0.02f, 0.8f, 0.7f, 0.15f)));
        s.bass.synth.filter = 0;
        s.comp = FmOf(67, FmPatch{3.5f, 3, 0.2f, 0.6f, Env(0.002f, 1.5f, 0, 0.4f), 1});
        SynthPatch flute = WithVibrato(WithEnv(Patch(0, 0, 0.2f, 0.8f), Env(0.05f, 0.3f, 0.8f, 0.12f)), 5, 0.2f, 0.2f);
        flute.noise = 0.04f;
        // The flute is a nearly pure tone with a little noise, so the filter is turned off rather
        // than shaped.
        flute.filter = 0;
        s.lead = SynthOf(76, flute);
        // The arpeggio slot carries a slow pad here, with an attack of 0.4 s and a release of 0.8
        // s. Quick notes would blur together, so patterns for this style suit long steps.
        SynthPatch pad = Unison(Filtered(WithEnv(Patch(0.6f, 0, 0.4f, 0), Env(0.4f, 1, 0.8f, 0.8f)), 900, 0, 0.2f, 0.7f), 3, 16);
        s.arp = SynthOf(60, pad);
        s.reverb = 0.3f;
        s.room = 0.88f;
        s.voiceReverb = 0.14f;
        s.arpLevel = 0.05f;
        m[s.id] = s;
    }
    {  // Week 6, the castle: epic. Timpani, marching snare, cymbals, brass, low strings, trumpet.
        Style s;
        s.id = "castle";
        s.drums[0] = Timpani(55);
        DrumVoice march = Snare(230, 0.14f, 1.0f, 1500, 9000, 0.75f);
        s.drums[1] = march;
        // The hat slot is a short, quiet version of the marching snare, with a decay of 0.05
        // against 0.14 and a level of 0.35 against 0.75, so hat patterns sound like light taps
        // between the main strokes.
        s.drums[2] = Snare(230, 0.05f, 0.8f, 1500, 9000, 0.35f);
        s.drums[3] = Crash(0.6f, 0.25f);
        s.drums[4] = Crash(1.8f, 0.4f);
        s.drums[5] = Rim(0.4f);
        // With the kick slot at 55 Hz, the three timpani lie about a fourth apart: 73/55 and 98/73
        // are both close to 4/3.
        s.drums[6] = Timpani(73, 0.8f);
        s.drums[7] = Timpani(98, 0.7f);
        s.bass = SynthOf(40, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.03f, 0.4f, 0.8f, 0.12f)), 500, 300, 0.2f, 0.7f), 2, 10));
        SynthPatch brass = Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.04f, 0.3f, 0.8f, 0.12f)), 600, 2400, 0.15f, 0.8f), 2, 8);
        s.comp = SynthOf(58, brass, 2);
        SynthPatch trumpet = WithVibrato(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.03f, 0.2f, 0.85f, 0.1f)), 1300, 2200, 0.12f, 0.8f), 5.5f, 0.15f);
        trumpet.scoop = 0.4f;
        s.lead = SynthOf(72, trumpet);
        // Slow strings fill the arpeggio slot, with an attack of 0.2 s, as in the opera style.
        s.arp = SynthOf(67, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.2f, 0.5f, 0.8f, 0.4f)), 1800, 0, 0.2f, 0.7f), 3, 12));
        s.reverb = 0.22f;
        s.room = 0.86f;
        s.voiceReverb = 0.12f;
        m[s.id] = s;
    }
    {  // Week 7, the opera house: harpsichord, strings, timpani and triangle; no drum kit.
        Style s;
        s.id = "opera";
        s.drums[0] = Timpani(49, 0.8f);
        s.drums[1] = Snare(240, 0.1f, 0.6f, 2000, 8000, 0.45f);
        DrumVoice triangle;
        triangle.tone = 0.6f;
        triangle.toneHz = 3100;
        // Start and rest pitch are equal, so the note stays steady while it rings for its long
        // decay.
        triangle.toneStartHz = 3100;
        triangle.toneDecay = 0.5f;
        triangle.level = 0.18f;
        s.drums[2] = triangle;
        // Both hat slots hold the same triangle, so open and closed hat letters sound alike in
        // this style.
        s.drums[3] = triangle;
        s.drums[4] = Crash(2.0f, 0.3f);
        s.drums[5] = Rim(0.3f);
        s.drums[6] = Timpani(65, 0.8f);
        s.drums[7] = Timpani(82, 0.7f);
        s.bass = SynthOf(40, WithVibrato(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.04f, 0.4f, 0.8f, 0.15f)), 700, 300, 0.2f, 0.7f), 5, 0.08f));
        s.comp = PluckOf(64, PluckPatch{1.4f, 0.92f, 0.95f, 1, 0.05f}, 0.006f);
        SynthPatch oboe = WithVibrato(Filtered(WithEnv(Patch(0.5f, 0.5f, 0, 0), Env(0.05f, 0.3f, 0.85f, 0.12f)), 2200, 0, 0.2f, 0.7f), 5.5f, 0.18f);
        oboe.pw = 0.2f;
        s.lead = SynthOf(74, oboe);
        s.arp = SynthOf(62, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.25f, 0.5f, 0.85f, 0.5f)), 1600, 0, 0.2f, 0.7f), 4, 14));
        s.reverb = 0.28f;
        s.room = 0.88f;
        s.voiceReverb = 0.16f;
        // Lowers the drums from the default 0.17 so that the timpani and triangle stay behind the
        // harpsichord and strings.
        s.drumLevel = 0.12f;
        s.arpLevel = 0.06f;
        m[s.id] = s;
    }
    {  // Week 8, the rooftop: club. Four-on-the-floor, claps, open hats, super-saws that pump.
        Style s;
        s.id = "rooftop";
        s.drums[0] = Kick(50, 170, 0.28f, 0.35f, 1.8f);
        s.drums[1] = Clap(0.13f, 0.7f);
        s.drums[2] = Hat(0.03f, 0.28f);
        s.drums[3] = Hat(0.2f, 0.26f);
        s.drums[4] = Crash(1.2f, 0.3f);
        s.drums[5] = Shaker(0.05f);
        s.drums[6] = Tom(80, 0.3f);
        // The high tom slot holds another snare, so fills using that letter become snare rolls.
        s.drums[7] = Snare(210, 0.15f, 1.0f, 900, 9000, 0.7f);
        SynthPatch reese = Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.005f, 0.3f, 0.8f, 0.05f)), 450, 600, 0.15f, 1.0f), 2, 20);
        reese.sub = 0.5f;
        s.bass = SynthOf(40, reese);
        s.comp = SynthOf(60, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.01f, 0.3f, 0.7f, 0.15f)), 3000, 0, 0.2f, 0.7f), 5, 30));
        s.lead = SynthOf(72, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.002f, 0.2f, 0.3f, 0.1f)), 900, 3500, 0.12f, 1.0f), 2, 10));
        s.arp = SynthOf(72, Filtered(WithEnv(Patch(0.5f, 0.5f, 0, 0), Env(0.002f, 0.1f, 0.2f, 0.05f)), 1500, 3000, 0.05f, 1.5f));
        s.reverb = 0.14f;
        // The strongest pump in the table; the title uses 0.3, and the other styles keep the
        // default of 0, which means no ducking.
        s.pump = 0.55f;
        s.echoSteps = 3;
        s.echoFeedback = 0.3f;
        s.echoMix = 0.25f;
        m[s.id] = s;
    }
    {  // Week 8, the moon base: space. Gated toms and snare, warm pads, echoing arpeggios.
        Style s;
        s.id = "moon";
        s.drums[0] = Kick(46, 140, 0.3f, 0.2f, 1.2f);
        DrumVoice snare = Snare(180, 0.22f, 1.0f, 600, 7000, 0.85f);
        s.drums[1] = snare;
        s.drums[2] = Hat(0.03f, 0.22f);
        s.drums[3] = Hat(0.25f, 0.22f);
        s.drums[4] = Crash(1.5f, 0.3f);
        s.drums[5] = Clank(1800, 0.18f);
        s.drums[6] = Tom(75, 0.35f);
        s.drums[7] = Tom(115, 0.3f);
        s.bass = SynthOf(40, Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.004f, 0.25f, 0.6f, 0.05f)), 400, 1200, 0.08f, 1.2f));
        // An attack of 0.3 s makes the chords swell in, so they suit held patterns better than
        // short stabs.
        s.comp = SynthOf(62, Unison(Filtered(WithEnv(Patch(0.6f, 0, 0.4f, 0), Env(0.3f, 1, 0.8f, 0.6f)), 1400, 0, 0.2f, 0.7f), 4, 20));
        s.lead = SynthOf(74, WithVibrato(Filtered(WithEnv(Patch(0, 1, 0, 0), Env(0.01f, 0.3f, 0.7f, 0.15f)), 2500, 0, 0.2f, 0.7f), 5, 0.15f));
        s.arp = FmOf(76, FmPatch{2, 2.5f, 0.3f, 0.15f, Env(0.002f, 0.5f, 0, 0.15f), 1});
        s.reverb = 0.25f;
        s.room = 0.9f;
        s.voiceReverb = 0.15f;
        s.echoSteps = 3;
        s.echoFeedback = 0.45f;
        s.echoMix = 0.35f;
        m[s.id] = s;
    }
    {  // The title and menus: bright and bouncy, a little of every week.
        // Copies the finished practice style, so that block has to come first: at() throws when
        // the id is missing. Hats, crash, rim, toms, bass and reverb carry over, and changing them
        // there changes the menus too.
        Style s = m.at("practice");
        s.id = "title";
        s.drums[0] = Kick(50, 160, 0.25f, 0.3f, 1.2f);
        s.drums[1] = Clap(0.12f, 0.6f);
        s.comp = SynthOf(60, Unison(Filtered(WithEnv(Patch(1, 0, 0, 0), Env(0.01f, 0.4f, 0.6f, 0.2f)), 2500, 0, 0.2f, 0.7f), 3, 16));
        s.lead = SynthOf(74, WithVibrato(Filtered(WithEnv(Patch(0, 1, 0, 0), Env(0.01f, 0.3f, 0.7f, 0.12f)), 3500, 0, 0.2f, 0.7f), 5, 0.12f));
        s.arp = FmOf(72, FmPatch{2, 2.0f, 0.3f, 0.15f, Env(0.002f, 0.4f, 0, 0.12f), 1});
        s.pump = 0.3f;
        s.echoSteps = 3;
        s.echoFeedback = 0.3f;
        s.echoMix = 0.25f;
        m[s.id] = s;
    }
    return m;
}

// Covers the settings that each singer states; pulse width, scoop, breath, growl, drive and the
// effects keep Singer's defaults unless the caller changes them afterwards.
Singer Voice(const char* id, int centre, float saw, float pulse, float tri, float formant, const char* vowels,
             float vibRate, float vibDepth, char consonant) {
    Singer s;
    s.id = id;
    s.centre = centre;
    s.saw = saw;
    s.pulse = pulse;
    s.tri = tri;
    s.formantShift = formant;
    s.vowels = vowels;
    s.vibRate = vibRate;
    s.vibDepth = vibDepth;
    s.consonant = consonant;
    return s;
}

std::map<std::string, Singer> MakeSingers() {
    std::map<std::string, Singer> m;
    // Stores under the singer's own id, so the key and the record cannot disagree. Add a singer
    // only after its overrides are set, because the map keeps a copy.
    auto add = [&](Singer s) { m[s.id] = s; };
    {
        Singer s = Voice("player", 64, 0.7f, 0.3f, 0, 1.12f, "aeoa", 5.8f, 0.22f, 'd');
        s.pw = 0.4f;
        s.scoop = 0.35f;
        s.direct = 0.32f;
        add(s);
    }
    add(Voice("coach", 57, 1, 0, 0, 1.0f, "ao", 5.0f, 0.2f, 'b'));
    {
        Singer s = Voice("busker", 57, 0.2f, 0.8f, 0, 1.05f, "ae", 5.2f, 0.3f, 'd');
        s.pw = 0.3f;
        s.breath = 0.06f;
        add(s);
    }
    {
        Singer s = Voice("sprinter", 62, 1, 0, 0, 1.1f, "ei", 6.5f, 0.15f, 't');
        s.scoop = 0.2f;
        add(s);
    }
    {
        // Zero vibrato, scoop and breath remove the human traits, and the ring and crush settings
        // below add the machine character.
        Singer s = Voice("robot", 50, 0, 1, 0, 0.95f, "oa", 0, 0, 't');
        s.scoop = 0;
        s.ring = 0.5f;
        s.ringHz = 95;
        // Six bits allow 64 levels, coarse enough for the steps to be heard.
        s.crushBits = 6;
        s.crushHold = 3;
        s.direct = 0.35f;
        s.breath = 0;
        add(s);
    }
    {
        Singer s = Voice("sailor", 52, 1, 0, 0, 0.9f, "oa", 5.0f, 0.25f, 'b');
        s.growl = 0.15f;
        s.breath = 0.05f;
        add(s);
    }
    {
        // The lowest centre, 48, goes with the smallest formant shift, 0.85. The diva has the
        // highest of both, 69 and 1.22, so register and apparent size agree.
        Singer s = Voice("captain", 48, 1, 0, 0, 0.85f, "ao", 4.5f, 0.2f, 'b');
        s.growl = 0.35f;
        s.drive = 1.5f;
        add(s);
    }
    {
        Singer s = Voice("witch", 65, 0.6f, 0, 0.4f, 1.18f, "ie", 7.0f, 0.5f, 'h');
        s.breath = 0.15f;
        s.scoop = 0.8f;
        add(s);
    }
    {
        Singer s = Voice("knight", 53, 1, 0, 0, 0.92f, "oa", 5.0f, 0.2f, 'd');
        s.drive = 0.8f;
        add(s);
    }
    {
        Singer s = Voice("diva", 69, 0.8f, 0, 0.2f, 1.22f, "aoa", 6.0f, 0.55f, 'l');
        s.vibDelay = 0.1f;
        s.scoop = 0.5f;
        s.breath = 0.03f;
        add(s);
    }
    {
        Singer s = Voice("dj", 55, 0, 1, 0, 1.0f, "eo", 0, 0, 't');
        s.pw = 0.25f;
        s.drive = 2.0f;
        s.scoop = 0.1f;
        add(s);
    }
    {
        Singer s = Voice("astronaut", 60, 0.4f, 0, 0.6f, 1.05f, "uo", 4.0f, 0.2f, 'h');
        s.breath = 0.08f;
        // A light ring of 0.15 at 30 Hz colours the voice, where the robot's 0.5 at 95 Hz
        // dominates it.
        s.ring = 0.15f;
        s.ringHz = 30;
        add(s);
    }
    return m;
}

const std::map<std::string, Style>& Styles() {
    // A function-local static is built once, on the first call, and C++ makes that safe across
    // threads. The map is const, so pointers to its entries stay valid until the program shuts
    // down.
    static const std::map<std::string, Style> styles = MakeStyles();
    return styles;
}

const std::map<std::string, Singer>& Singers() {
    static const std::map<std::string, Singer> singers = MakeSingers();
    return singers;
}

}  // namespace

int DrumIndex(char voice) {
    static const char kVoices[] = "kshocptu";
    // The zero check matters because strchr also matches the terminating zero: it would return
    // index 8, one past the last drum slot. With it, 'o' gives 3, while '\0' and unknown letters
    // give -1.
    const char* p = voice ? std::strchr(kVoices, voice) : nullptr;
    return p ? static_cast<int>(p - kVoices) : -1;
}

// Returns null for an unknown id, so callers have to check. The table keeps ownership of the
// result.
const Style* FindStyle(const std::string& id) {
    auto it = Styles().find(id);
    return it == Styles().end() ? nullptr : &it->second;
}

// Same contract as FindStyle. The player is an ordinary entry here, found by the id "player".
const Singer* FindSinger(const std::string& id) {
    auto it = Singers().find(id);
    return it == Singers().end() ? nullptr : &it->second;
}

// Ids come out in the map's alphabetical order, from "castle" to "title", not in the order of the
// weeks.
std::vector<std::string> StyleIds() {
    std::vector<std::string> ids;
    for (const auto& [id, s] : Styles()) ids.push_back(id);
    return ids;
}

// The list is alphabetical as well and includes the player along with the opponents.
std::vector<std::string> SingerIds() {
    std::vector<std::string> ids;
    for (const auto& [id, s] : Singers()) ids.push_back(id);
    return ids;
}

}  // namespace bd::songgen
