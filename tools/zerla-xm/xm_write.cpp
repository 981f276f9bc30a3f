// xm_write.cpp: the XM file itself (version 1.04, the layout FastTracker 2
// writes: 276-byte header, packed patterns, 263-byte instrument headers,
// delta-coded 16-bit samples).
#include <cstring>

#include "xm.h"

namespace {

// Turns a Song into XM file bytes. write_xm emits the fixed header and the 256-entry order table,
// then every pattern, then every instrument followed by its sample. Everything goes through one
// Out buffer that appends little-endian integers. A pattern's packed size is patched into its
// header after its cells are written. Each instrument header declares exactly one sample and
// carries the volume envelope, and the sample data follows it as 16-bit deltas.
struct Out {
    std::vector<uint8_t> bytes;
    void u8(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(int v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    void text(const std::string& s, size_t width, char pad = 0)
    {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? s[i] : pad);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void put_u16_at(size_t at, int v)
    {
        bytes[at] = static_cast<uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
};

void write_pattern(Out& out, const Pattern& p, int channels)
{
    out.u32(9);
    out.u8(0);
    out.u16(p.rows);
    // Where the packed-data size goes; it is unknown until every cell is written, so a zero is
    // written now and replaced at the end.
    size_t size_at = out.bytes.size();
    out.u16(0);
    size_t start = out.bytes.size();
    for (const Cell& c : p.cells) {
        // Bit 0x80 marks a packed cell, and each low bit says which byte follows; an empty cell is
        // the single byte 0x80. Any zero field is left out, including a zero param after a nonzero
        // fx.
        uint8_t flags = 0x80;
        if (c.note) flags |= 1;
        if (c.inst) flags |= 2;
        if (c.vol) flags |= 4;
        if (c.fx) flags |= 8;
        if (c.param) flags |= 16;
        out.u8(flags);
        if (c.note) out.u8(c.note);
        if (c.inst) out.u8(c.inst);
        if (c.vol) out.u8(c.vol);
        if (c.fx) out.u8(c.fx);
        if (c.param) out.u8(c.param);
    }
    out.put_u16_at(size_at, static_cast<int>(out.bytes.size() - start));
}

void write_envelope(Out& out, const Envelope& env)
{
    // Exactly 12 points are always written; unused slots are zeros and points past the twelfth are
    // not written.
    for (size_t i = 0; i < 12; ++i) {
        out.u16(i < env.points.size() ? env.points[i].first : 0);
        out.u16(i < env.points.size() ? env.points[i].second : 0);
    }
}

void write_instrument(Out& out, const Instrument& inst)
{
    out.u32(263);
    out.text(inst.name, 22);
    out.u8(0);
    out.u16(1);
    out.u32(40);
    out.zeros(96); // every note plays sample 0
    write_envelope(out, inst.env);
    // The panning envelope is all zeros, and its type byte below is 0.
    write_envelope(out, Envelope{});
    out.u8(static_cast<int>(inst.env.points.size()));
    out.u8(0);
    out.u8(inst.env.sustain < 0 ? 0 : inst.env.sustain);
    out.u8(inst.env.loop_start < 0 ? 0 : inst.env.loop_start);
    out.u8(inst.env.loop_end < 0 ? 0 : inst.env.loop_end);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    // Bit 1 turns the envelope on, 2 adds sustain, 4 adds the loop; with no points none is set, so
    // sustain and loop indices alone have no effect.
    int type = 0;
    if (!inst.env.points.empty()) {
        type = 1;
        if (inst.env.sustain >= 0) type |= 2;
        if (inst.env.loop_start >= 0) type |= 4;
    }
    out.u8(type);
    out.u8(0);
    out.u8(inst.vib_type);
    out.u8(inst.vib_sweep);
    out.u8(inst.vib_depth);
    out.u8(inst.vib_rate);
    out.u16(inst.fadeout);
    out.zeros(22);

    // Sample header; lengths are in bytes.
    out.u32(static_cast<uint32_t>(inst.data.size() * 2));
    // Instrument counts loop points in samples, but the header wants bytes, two per 16-bit sample.
    out.u32(inst.loop_start * 2);
    out.u32(inst.loop_length * 2);
    out.u8(inst.volume);
    // Written as signed bytes, so a value of -2 is stored as 0xFE.
    out.u8(static_cast<uint8_t>(static_cast<int8_t>(inst.finetune)));
    // 0x10 marks 16-bit data; bit 1, a forward loop, is set only when make_sample gave a loop
    // length.
    out.u8((inst.loop_length ? 1 : 0) | 0x10);
    out.u8(inst.pan);
    out.u8(static_cast<uint8_t>(static_cast<int8_t>(inst.relative_note)));
    out.u8(0);
    out.text(inst.name, 22);

    // Each value is the difference from the one before, starting from 0; e.g. 100 then 90 stores
    // 100 then -10 (0xFFF6). Wrapping in 16 bits keeps the decode exact.
    int16_t previous = 0;
    for (int16_t s : inst.data) {
        out.u16(static_cast<uint16_t>(s - previous));
        previous = s;
    }
}

} // namespace

std::vector<uint8_t> write_xm(const Song& song)
{
    Out out;
    out.text("Extended Module: ", 17);
    out.text(song.name, 20);
    out.u8(0x1A);
    out.text("zerla-xm", 20, ' ');
    out.u16(0x0104);
    // Header size counted from this field: its own 4 bytes, 16 bytes of fields and 256 order
    // entries make 276.
    out.u32(276);
    out.u16(static_cast<int>(song.order.size()));
    out.u16(song.restart);
    out.u16(song.channels);
    out.u16(static_cast<int>(song.patterns.size()));
    out.u16(static_cast<int>(song.instruments.size()));
    out.u16(1); // linear frequency table
    out.u16(song.speed);
    out.u16(song.bpm);
    // The order table is always 256 bytes, padded with pattern 0.
    for (size_t i = 0; i < 256; ++i)
        out.u8(i < song.order.size() ? song.order[i] : 0);
    for (const Pattern& p : song.patterns)
        write_pattern(out, p, song.channels);
    for (const Instrument& inst : song.instruments)
        write_instrument(out, inst);
    return out.bytes;
}
