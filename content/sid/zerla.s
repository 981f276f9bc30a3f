; zerla.s: the SID tune of Zerla Realms - eight short sub-tunes for the
; game's SID mode, in a PSID version 2 file.
;
; Sub-tunes (0-based, as init takes them in A):
;   0 ending fanfare (C major)      4 title theme (F major)
;   1 water and snow (D major)      5 ice cave arpeggios (E minor)
;   2 cave (D minor, slow)          6 lava drive (E minor, fast)
;   3 swing (B flat)                7 game over (plays once, then rests)
;
; The player writes the SID registers $D400-$D418 with STA only and never
; reads them back; it waits for nothing. play is called every 20 ms.

; ---------------------------------------------------------------------------
; PSID header (big-endian words)
        .text "PSID"
        .dbyte 2                ; version
        .dbyte $7C              ; data offset
        .dbyte 0                ; load address: the first two data bytes
        .dbyte init
        .dbyte play
        .dbyte 8                ; songs
        .dbyte 5                ; start song: sub-tune 4, the title
        .dbyte 0, 0             ; speed bits: every song on the 50 Hz tick
        .field 32, "Zerla Realms"
        .field 32, "Zerla Realms developers"
        .field 32, "2026 Zerla Realms"
        .dbyte $0014            ; flags: own player, PAL, 6581
        .byte 0, 0              ; no relocation range
        .dbyte 0                ; reserved
        .word load              ; load address, low byte first

        .org $1000
load:

ptr = $FB                       ; zero-page pointer into a voice's stream

; Stream commands (anything below is a note number, 0 a rest, followed
; by its length in rows).
INST = $FE                      ; next byte: instrument number
LOOP = $FF                      ; back to the stream's start
STOP = $FD                      ; rest for good

; ---------------------------------------------------------------------------
; init: A = sub-tune 0..7
init:   and #7
        asl
        asl
        asl
        tay
        lda songs,y
        sta speed
        ldx #0
init_voice:
        lda songs+2,y
        sta start_lo,x
        sta ptr_lo,x
        lda songs+3,y
        sta start_hi,x
        sta ptr_hi,x
        lda #1
        sta rows_left,x
        lda #0
        sta wave,x
        iny
        iny
        inx
        cpx #3
        bne init_voice
        lda #1
        sta frames_left
        lda #0                  ; every register to 0, gates off
        ldx #$18
clear:  sta $D400,x
        dex
        bpl clear
        lda #$0F                ; full volume, no filter
        sta $D418
        rts

; ---------------------------------------------------------------------------
; play: one 20 ms tick
play:   dec frames_left
        bne release
        lda speed
        sta frames_left
        ldx #0
next_row:
        dec rows_left,x
        bne row_done
        jsr fetch
row_done:
        inx
        cpx #3
        bne next_row
; On the last frame of a note's last row its gate goes off, so the next
; note starts its envelope afresh.
release:
        lda frames_left
        cmp #1
        bne play_done
        ldx #0
release_voice:
        lda rows_left,x
        cmp #1
        bne release_next
        ldy voice_base,x
        lda wave,x
        sta $D404,y
release_next:
        inx
        cpx #3
        bne release_voice
; Pulse voices sweep their pulse width a little every frame: a slow,
; living shimmer instead of a fixed tone.
play_done:
        ldx #0
sweep_voice:
        lda pw_step,x
        beq sweep_next
        clc
        adc pw_low,x
        sta pw_low,x
        ldy voice_base,x
        sta $D402,y
sweep_next:
        inx
        cpx #3
        bne sweep_voice
        rts

; fetch: the next event of voice X
fetch:  lda ptr_lo,x
        sta ptr
        lda ptr_hi,x
        sta ptr+1
        ldy #0
fetch_byte:
        lda (ptr),y
        iny
        cmp #LOOP
        bne not_loop
        lda start_lo,x
        sta ptr
        lda start_hi,x
        sta ptr+1
        ldy #0
        jmp fetch_byte
not_loop:
        cmp #INST
        bne not_inst
        lda (ptr),y
        iny
        jsr set_instrument
        jmp fetch_byte
not_inst:
        cmp #STOP
        bne note
        dey                     ; stay on the STOP
        lda #0                  ; fetched again every 256 rows, harmlessly
        sta rows_left,x
        jmp gate_off
note:   sta note_now
        lda (ptr),y
        iny
        sta rows_left,x
        sty y_save
        lda note_now
        beq rest
        asl
        tay
        lda freqs,y
        sta freq_lo
        lda freqs+1,y
        ldy voice_base,x
        sta $D401,y
        lda freq_lo
        sta $D400,y
        lda wave,x
        ora #1                  ; gate on
        sta $D404,y
        ldy y_save
        jmp store_ptr
rest:   ldy y_save
gate_off:
        sty y_save
        ldy voice_base,x
        lda wave,x
        sta $D404,y
        ldy y_save
store_ptr:
        tya
        clc
        adc ptr
        sta ptr_lo,x
        lda ptr+1
        adc #0
        sta ptr_hi,x
        rts

; set_instrument: A = instrument number, for voice X; keeps X and Y
set_instrument:
        sty y_save
        tay
        lda pulse_sweeps,y
        sta pw_step,x
        lda #0
        sta pw_low,x
        tya
        asl
        asl
        tay
        lda instruments,y
        sta wave,x
        lda instruments+1,y
        sta attack_decay
        lda instruments+2,y
        sta sustain_release
        lda instruments+3,y
        sta pulse_high
        ldy voice_base,x
        lda attack_decay
        sta $D405,y
        lda sustain_release
        sta $D406,y
        lda #0
        sta $D402,y
        lda pulse_high
        sta $D403,y
        ldy y_save
        rts

; ---------------------------------------------------------------------------
; Player state
speed:          .byte 0
frames_left:    .byte 0
note_now:       .byte 0
y_save:         .byte 0
freq_lo:        .byte 0
attack_decay:   .byte 0
sustain_release: .byte 0
pulse_high:     .byte 0
start_lo:       .fill 3
start_hi:       .fill 3
ptr_lo:         .fill 3
ptr_hi:         .fill 3
rows_left:      .fill 3
wave:           .fill 3
pw_step:        .fill 3
pw_low:         .fill 3
voice_base:     .byte 0, 7, 14

; Instruments: control (waveform, gate bit clear), attack/decay,
; sustain/release, pulse width high nibble.
LEAD = 0
BASS = 1
CHIME = 2
DRUM = 3
PAD = 4
SOFT = 5
instruments:
        .byte $40, $0A, $A8, $06        ; LEAD: pulse
        .byte $40, $08, $C6, $03        ; BASS: narrow pulse
        .byte $10, $06, $04, $00        ; CHIME: triangle, quick fall
        .byte $80, $05, $02, $00        ; DRUM: noise
        .byte $20, $68, $A9, $00        ; PAD: saw, slow rise
        .byte $10, $2A, $A9, $00        ; SOFT: triangle
; Pulse-width change per frame, by instrument.
pulse_sweeps:
        .byte 3, 2, 0, 0, 0, 0

        .include "notes.s"

; Songs: frames per row, a spare byte, then the three voices' streams.
songs:  .byte 6, 0
        .word end_1, end_2, end_3
        .byte 5, 0
        .word water_1, water_2, drums_1
        .byte 8, 0
        .word cave_1, cave_2, cave_3
        .byte 3, 0
        .word swing_1, swing_2, swing_3
        .byte 6, 0
        .word title_1, title_2, title_3
        .byte 6, 0
        .word ice_1, ice_2, ice_3
        .byte 4, 0
        .word lava_1, lava_2, drums_1
        .byte 8, 0
        .word over_1, over_2, over_3

        .include "melodies.s"
