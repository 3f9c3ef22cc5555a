/*
 * Plays clips through the browser's Web Audio by keeping the playing state on the page and calling
 * small JavaScript functions from the C++ methods. A play first looks up or creates the clip's
 * buffer number, then passes it with the source's number to the page, which builds a voice and
 * starts it at once or queues it on the buffer until decoding ends. The clip owns its buffer
 * number, so destroying that data drops the page's entry. The page's state must exist before a
 * clip is decoded or played, which is why installing opens it first.
 */
#include "engine/web/WebAudioMixer.hpp"

#include <emscripten.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

// The page's side, in JavaScript (which clang-format would take for C++).
// clang-format off
// Everything lives in Module.ferlowAudio: the context, decoded buffers by number, one gain per
// audio source, and each source's main voice and one-shots.
EM_JS(int, webAudioOpen, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const a = (Module.ferlowAudio = {context: new Context(), buffers: new Map(), sources: new Map(), next: 1});
    const resume = () => {
        if (a.context.state !== "suspended") return;
        a.context.resume();
    };
    for (const type of ["pointerdown", "touchend", "keydown"]) document.addEventListener(type, resume, {capture: true});
    return 1;
});

// Clearing the shared state matters as much as closing the context: forget, stop, volume and
// playing test it, so a clip or source that outlives the mixer can still make those calls without
// effect.
EM_JS(void, webAudioClose, (), {
    const a = Module.ferlowAudio;
    if (a) a.context.close();
    Module.ferlowAudio = null;
});

// Starts decoding the bytes; returns the buffer's number.
EM_JS(int, webAudioDecode, (const unsigned char* bytes, int size), {
    const a = Module.ferlowAudio;
    const id = a.next++;
    const entry = {buffer: null, waiting: []};
    a.buffers.set(id, entry);
    // decodeAudioData takes the bytes away: hand it a copy out of the shared heap.
    const copy = HEAPU8.slice(bytes, bytes + size).buffer;
    a.context.decodeAudioData(copy).then((buffer) => {
        entry.buffer = buffer;
        for (const start of entry.waiting) start();
        entry.waiting = [];
    }, () => { entry.failed = true; entry.waiting = []; });
    return id;
});

// Only the table entry goes. Voices already started or waiting hold the buffer or its entry
// themselves, so they are not cut off.
EM_JS(void, webAudioForget, (int buffer), {
    const a = Module.ferlowAudio;
    if (a) a.buffers.delete(buffer);
});

// The two gains multiply: volume 0.5 with scale 0.4 is heard at 0.2. Since the volume is set on
// the source's shared gain, a one-shot's volume also applies to the main voice and to earlier
// one-shots of that source.
EM_JS(void, webAudioPlay, (double source, int buffer, float volume, float scale, int loop, int main), {
    const a = Module.ferlowAudio;
    let s = a.sources.get(source);
    if (!s) {
        s = {gain: a.context.createGain(), main: null, shots: new Set()};
        s.gain.connect(a.context.destination);
        a.sources.set(source, s);
    }
    s.gain.gain.value = volume;
    const voice = {node: null, gain: a.context.createGain(), ended: false, cancelled: false};
    voice.gain.gain.value = scale;
    voice.gain.connect(s.gain);
    if (main) {
        // A voice still waiting for its decode has no node to stop, so the cancelled flag is what
        // keeps it from starting later. The old voice's end marks only itself, never the new main
        // voice.
        if (s.main) { s.main.cancelled = true; try { s.main.node && s.main.node.stop(); } catch (e) {} }
        s.main = voice;
    } else {
        s.shots.add(voice);
    }
    const start = () => {
        if (voice.cancelled) return;
        const node = a.context.createBufferSource();
        node.buffer = entry.buffer;
        node.loop = !!loop;
        node.connect(voice.gain);
        node.onended = () => { voice.ended = true; voice.gain.disconnect(); s.shots.delete(voice); };
        voice.node = node;
        node.start();
    };
    const entry = a.buffers.get(buffer);
    if (!entry || entry.failed) { voice.ended = true; return; }
    if (entry.buffer) start(); else entry.waiting.push(start);
});

// With forget 0 the source keeps its gain for the next play; with 1 the gain is disconnected and a
// later play builds a new one.
EM_JS(void, webAudioStop, (double source, int forget), {
    const a = Module.ferlowAudio;
    const s = a && a.sources.get(source);
    if (!s) return;
    const voices = [...s.shots];
    if (s.main) voices.push(s.main);
    for (const v of voices) { v.cancelled = true; v.ended = true; try { v.node && v.node.stop(); } catch (e) {} }
    s.shots.clear();
    s.main = null;
    if (forget) { s.gain.disconnect(); a.sources.delete(source); }
});

// A source that has not played yet has no gain, so the call does nothing; the next play brings its
// own volume.
EM_JS(void, webAudioVolume, (double source, float volume), {
    const a = Module.ferlowAudio;
    const s = a && a.sources.get(source);
    if (s) s.gain.gain.value = volume;
});

// Only the main voice counts, and it counts from the play call on, even while its clip is still
// being decoded.
EM_JS(int, webAudioPlaying, (double source), {
    const a = Module.ferlowAudio;
    const s = a && a.sources.get(source);
    return s && s.main && !s.main.ended ? 1 : 0;
});
// clang-format on

// The clip's buffer number, kept in the clip for as long as it lives.
class BufferData : public AudioMixer::ClipData {
public:
    explicit BufferData(int id) : id(id) {}
    ~BufferData() override { webAudioForget(id); }
    int id;
};

double sourceKey(AudioSourceId source) {
    return double(source);  // source numbers are small counters: exact as a JavaScript number
}

}  // namespace

bool WebAudioMixer::install() {
    if (!webAudioOpen()) {
        Log::warning("This browser has no Web Audio: the game plays without sound");
        return false;
    }
    AudioMixer::install(std::unique_ptr<AudioMixer>(new WebAudioMixer()));
    return true;
}

WebAudioMixer::~WebAudioMixer() {
    webAudioClose();
}

// Returns at once with a number whose decode may still be running. The number is stored in the
// clip, so later calls find it there and do not decode again.
int WebAudioMixer::bufferFor(const AudioClip& clip) {
    if (auto* data = dynamic_cast<BufferData*>(clip.mixerData(*this))) return data->id;
    int id = webAudioDecode(clip.bytes().data(), int(clip.bytes().size()));
    clip.setMixerData(*this, std::make_unique<BufferData>(id));
    return id;
}

void WebAudioMixer::prepare(const AudioClip& clip) {
    bufferFor(clip);
}

void WebAudioMixer::play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) {
    if (!clip) return;
    webAudioPlay(sourceKey(source), bufferFor(*clip), volume, 1.0f, loop ? 1 : 0, 1);
}

// One-shots never loop and do not replace each other or the main voice, so several can overlap on
// one source.
void WebAudioMixer::playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) {
    if (!clip) return;
    webAudioPlay(sourceKey(source), bufferFor(*clip), volume, volumeScale, 0, 0);
}

void WebAudioMixer::stop(AudioSourceId source) {
    webAudioStop(sourceKey(source), 0);
}

void WebAudioMixer::setVolume(AudioSourceId source, float volume) {
    webAudioVolume(sourceKey(source), volume);
}

void WebAudioMixer::setLoop(AudioSourceId, bool) {
    // Nothing to keep: each play of the main voice says whether it loops.
}

bool WebAudioMixer::isPlaying(AudioSourceId source) const {
    return webAudioPlaying(sourceKey(source)) != 0;
}

void WebAudioMixer::release(AudioSourceId source) {
    webAudioStop(sourceKey(source), 1);
}

}  // namespace engine
