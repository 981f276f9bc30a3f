// zerla-sfx: turns a small text description of a sound effect into a raw
// 8-bit unsigned mono sample (0x80 = silence, no header).
//
//   zerla-sfx EFFECT.sfx OUT.raw
//
// The description is a list of lines (a '#' starts a comment):
//   rate HZ           playback rate the sample is made for
//   length SECONDS    total length
//   fade SECONDS      fade-out at the end (default 0.02)
//   seed N            start value of the noise generator
//   tone key=value... one voice, summed with the others:
//     start=S dur=S          when it sounds
//     wave=sine|triangle|square|saw|noise
//     freq=HZ to=HZ          pitch at its start and end (exponential glide);
//                            for noise, how often a new random value is drawn
//     duty=F                 square duty cycle (0..1)
//     vol=F                  peak level (0..1)
//     attack=S               rise time
//     decay=R                exponential decay rate per second after the rise
//     vib=HZ:DEPTH           vibrato rate and depth (fraction of the pitch)
//     crackle=N              noise only: amplitude jumps N times per second
// Same description, same bytes: nothing depends on time or the machine's
// random generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/lcg_noise.h"

namespace {

struct Tone {
    double start = 0, dur = 0.1;
    std::string wave = "sine";
    double freq = 440, to = -1, duty = 0.5, vol = 0.5, attack = 0.003, decay = 0;
    double vib_rate = 0, vib_depth = 0, crackle = 0;
};

struct Effect {
    double rate = 8000, length = 0.2, fade = 0.02;
    uint32_t seed = 1;
    std::vector<Tone> tones;
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "zerla-sfx: %s\n", what.c_str());
    std::exit(1);
}

double number(const std::string& text, const std::string& where)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0)
        fail(where + ": not a number: " + text);
    return v;
}

Effect parse(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot open " + path);
    Effect fx;
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        std::string where = path + ":" + std::to_string(line_no);
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        std::string value;
        if (key == "tone") {
            Tone t;
            std::string pair;
            while (words >> pair) {
                auto eq = pair.find('=');
                if (eq == std::string::npos)
                    fail(where + ": expected key=value, got " + pair);
                std::string k = pair.substr(0, eq), v = pair.substr(eq + 1);
                if (k == "start") t.start = number(v, where);
                else if (k == "dur") t.dur = number(v, where);
                else if (k == "wave") t.wave = v;
                else if (k == "freq") t.freq = number(v, where);
                else if (k == "to") t.to = number(v, where);
                else if (k == "duty") t.duty = number(v, where);
                else if (k == "vol") t.vol = number(v, where);
                else if (k == "attack") t.attack = number(v, where);
                else if (k == "decay") t.decay = number(v, where);
                else if (k == "crackle") t.crackle = number(v, where);
                else if (k == "vib") {
                    auto colon = v.find(':');
                    if (colon == std::string::npos)
                        fail(where + ": vib wants RATE:DEPTH");
                    t.vib_rate = number(v.substr(0, colon), where);
                    t.vib_depth = number(v.substr(colon + 1), where);
                } else
                    fail(where + ": unknown tone setting " + k);
            }
            if (t.wave != "sine" && t.wave != "triangle" && t.wave != "square" && t.wave != "saw" && t.wave != "noise")
                fail(where + ": unknown wave " + t.wave);
            if (t.to < 0)
                t.to = t.freq;
            if (t.freq <= 0 || t.to <= 0 || t.dur <= 0 || t.start < 0)
                fail(where + ": a tone needs freq, to and dur above 0 and start from 0");
            fx.tones.push_back(t);
        } else if (words >> value) {
            if (key == "rate") fx.rate = number(value, where);
            else if (key == "length") fx.length = number(value, where);
            else if (key == "fade") fx.fade = number(value, where);
            else if (key == "seed") fx.seed = static_cast<uint32_t>(number(value, where));
            else fail(where + ": unknown setting " + key);
        } else
            fail(where + ": " + key + " needs a value");
    }
    if (fx.rate < 1000 || fx.rate > 48000 || fx.length <= 0 || fx.length > 5)
        fail(path + ": rate or length out of range");
    if (fx.tones.empty())
        fail(path + ": no tone lines");
    return fx;
}


const double Pi = 3.14159265358979323846;

void render_tone(const Tone& t, const Effect& fx, LcgNoise& noise, std::vector<double>& mix)
{
    auto first = static_cast<size_t>(std::lround(t.start * fx.rate));
    auto count = static_cast<size_t>(std::lround(t.dur * fx.rate));
    double phase = 0, held = 0, crackle_level = 1, crackle_phase = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        double time = static_cast<double>(i) / fx.rate;
        double along = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        double freq = t.freq * std::pow(t.to / t.freq, along);
        if (t.vib_rate > 0)
            freq *= 1 + t.vib_depth * std::sin(2 * Pi * t.vib_rate * time);
        double before = phase;
        phase += freq / fx.rate;
        phase -= std::floor(phase);
        double v = 0;
        if (t.wave == "sine")
            v = std::sin(2 * Pi * phase);
        else if (t.wave == "triangle")
            v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        else if (t.wave == "square" || t.wave == "saw") {
            // Summed from the harmonics below half the rate, so a high tone
            // at a low rate does not fold back into noise.
            int top = std::max(1, static_cast<int>((fx.rate / 2 - 1) / freq));
            for (int k = 1; k <= top && k <= 64; ++k) {
                if (t.wave == "square")
                    v += 3.2 / (k * Pi) * std::sin(Pi * k * t.duty) * std::cos(2 * Pi * k * (phase - t.duty / 2));
                else
                    v -= 2 / (k * Pi) * std::sin(2 * Pi * k * phase);
            }
        }
        else {
            if (phase < before || i == 0)
                held = noise.next();
            v = held;
            if (t.crackle > 0) {
                crackle_phase += t.crackle / fx.rate;
                if (crackle_phase >= 1) {
                    crackle_phase -= 1;
                    crackle_level = 0.25 + 0.75 * std::fabs(noise.next());
                }
                v *= crackle_level;
            }
        }
        double env = t.attack > 0 && time < t.attack ? time / t.attack : 1.0;
        if (t.decay > 0 && time >= t.attack)
            env *= std::exp(-t.decay * (time - t.attack));
        // A short release so a tone never stops on a jump.
        double left = static_cast<double>(count - 1 - i) / fx.rate;
        if (left < 0.004)
            env *= left / 0.004;
        mix[first + i] += t.vol * env * v;
    }
}

std::vector<uint8_t> render(const Effect& fx)
{
    auto total = static_cast<size_t>(std::lround(fx.length * fx.rate));
    std::vector<double> mix(total, 0.0);
    LcgNoise noise{fx.seed};
    for (const Tone& t : fx.tones)
        render_tone(t, fx, noise, mix);
    std::vector<uint8_t> out(total);
    for (size_t i = 0; i < total; ++i) {
        double time = static_cast<double>(i) / fx.rate;
        double left = static_cast<double>(total - 1 - i) / fx.rate;
        double v = mix[i];
        if (time < 0.002)
            v *= time / 0.002;
        if (fx.fade > 0 && left < fx.fade)
            v *= left / fx.fade;
        long s = std::lround(128 + 127 * std::clamp(v, -1.0, 1.0));
        out[i] = static_cast<uint8_t>(std::clamp(s, 0L, 255L));
    }
    if (!out.empty()) {
        out.front() = 0x80;
        out.back() = 0x80;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zerla-sfx EFFECT.sfx OUT.raw\n");
        return 2;
    }
    Effect fx = parse(argv[1]);
    std::vector<uint8_t> bytes = render(fx);
    std::string temp = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), argv[2]) != 0)
        fail(std::string("cannot rename to ") + argv[2]);
    return 0;
}
