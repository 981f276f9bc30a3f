// synth.cpp: one sample per instrument, made from a few numbers.
//
// Every sample is made at 33452 Hz, which XM plays for C-4 when the sample's
// relative note is +24. Tonal waves have a period of exactly 128 points
// (261.34 Hz, pulled up to C-4 by a finetune of +2), so a loop of whole
// periods is seamless. Drums are made at their own pitch and played at C-4.
#include <algorithm>
#include <cmath>

#include "xm.h"

#include "common/lcg_noise.h"

namespace {

const double Pi = 3.14159265358979323846;
const double Rate = 33452.0;
const int Period = 128;

double harmonic_wave(const Instrument& inst, double phase)
{
    double v = 0;
    if (inst.wave == "sine")
        return std::sin(2 * Pi * phase);
    if (inst.wave == "saw") {
        for (int k = 1; k <= inst.harmonics; ++k)
            v += std::sin(2 * Pi * k * phase) / k;
    } else if (inst.wave == "square") {
        for (int k = 1; k <= inst.harmonics; ++k)
            v += std::sin(Pi * k * inst.duty) / k * std::cos(2 * Pi * k * (phase - inst.duty / 2));
    } else if (inst.wave == "triangle") {
        for (int k = 1; k <= inst.harmonics; k += 2)
            v += ((k / 2) % 2 ? -1.0 : 1.0) * std::sin(2 * Pi * k * phase) / (k * k);
    } else if (inst.wave == "organ") {
        for (auto [k, level] : inst.partials)
            v += level * std::sin(2 * Pi * k * phase);
    }
    return v;
}


double level_at(const Instrument& inst, double t)
{
    double a = inst.attack > 0 && t < inst.attack ? t / inst.attack : 1.0;
    if (inst.decay > 0 && t > inst.attack)
        a *= inst.sustain + (1 - inst.sustain) * std::exp(-inst.decay * (t - inst.attack));
    return a;
}

void make_drum(Instrument& inst, std::vector<double>& v)
{
    size_t count = static_cast<size_t>(std::max(0.01, inst.length) * Rate);
    v.assign(count, 0.0);
    LcgNoise lcg{inst.seed};
    double phase = 0, low = 0, high_low = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / Rate;
        double f = inst.freq_end + (inst.freq - inst.freq_end) * std::exp(-inst.sweep * t);
        phase += f / Rate;
        double tone = std::sin(2 * Pi * phase);
        double n = lcg.next();
        low += inst.colour * (n - low);
        high_low += inst.highpass * (low - high_low);
        double noise = inst.highpass > 0 ? low - high_low : low;
        v[i] = level_at(inst, t) * ((1 - inst.noise) * tone + inst.noise * noise);
    }
}

void make_tone(Instrument& inst, std::vector<double>& v)
{
    // Body of whole periods, then (when the sound holds) a loop of whole
    // periods played at the level and colour the body ends with.
    size_t body = static_cast<size_t>(std::ceil(inst.length * Rate / Period)) * Period;
    bool loops = inst.sustain > 0 || inst.decay == 0;
    size_t loop = loops ? static_cast<size_t>(inst.loop_cycles) * Period : 0;
    v.assign(body + loop, 0.0);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(std::min(i, body)) / Rate;
        double phase = static_cast<double>(i % Period) / Period;
        double s;
        if (inst.wave == "fm") {
            double index = inst.fm_index * std::exp(-inst.fm_decay * t);
            s = std::sin(2 * Pi * phase + index * std::sin(2 * Pi * inst.fm_ratio * phase));
        } else
            s = harmonic_wave(inst, phase);
        v[i] = s * level_at(inst, t);
    }
    if (loops) {
        inst.loop_start = static_cast<uint32_t>(body);
        inst.loop_length = static_cast<uint32_t>(loop);
    }
}

} // namespace

void make_sample(Instrument& inst)
{
    std::vector<double> v;
    bool drum = inst.wave == "drum";
    inst.loop_start = inst.loop_length = 0;
    if (drum)
        make_drum(inst, v);
    else
        make_tone(inst, v);
    if (inst.loop_length == 0) {
        // A sample that ends fades out over its last 2 ms.
        size_t fade = std::min(v.size(), static_cast<size_t>(Rate * 0.002));
        for (size_t i = 0; i < fade; ++i)
            v[v.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 0;
    for (double s : v)
        peak = std::max(peak, std::fabs(s));
    double scale = peak > 0 ? 0.9 * 32767 / peak : 0;
    inst.data.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        inst.data[i] = static_cast<int16_t>(std::lround(v[i] * scale));
    inst.relative_note = 24;
    inst.finetune = drum ? 0 : 2;
}
