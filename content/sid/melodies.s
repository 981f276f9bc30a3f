; melodies.s: the eight sub-tunes' streams. Each pair is a note (0 = rest)
; and its length in rows; a row lasts the song's frames per row x 20 ms.

; --- 0: ending fanfare, C major -------------------------------------------
end_1:  .byte INST, LEAD
        .byte G4,2, G4,2, G4,2, C5,10,  A4,2, A4,2, A4,2, F5,10
        .byte G5,2, F5,2, E5,2, D5,4, G4,2, A4,2, B4,2,  C5,12, 0,4
        .byte E5,6, G5,2, C6,4, B5,2, C6,2,  D6,6, B5,2, G5,4, A5,2, B5,2
        .byte C6,6, A5,2, E5,4, A5,2, C6,2,  A5,8, G5,2, F5,2, E5,2, F5,2
        .byte LOOP
end_2:  .byte INST, BASS
        .byte C2,4, C3,4, C2,4, C3,4,  F2,4, F3,4, F2,4, F3,4
        .byte G1,4, G2,4, G1,4, G2,4,  C2,4, G1,4, C2,8
        .byte C2,4, C3,4, C2,4, C3,4,  G1,4, G2,4, G1,4, G2,4
        .byte A1,4, A2,4, A1,4, A2,4,  F1,4, F2,4, F1,4, F2,4
        .byte LOOP
end_3:  .byte INST, CHIME
        .byte C5,4, E5,4, G5,4, E5,4,  C5,4, F5,4, A5,4, F5,4
        .byte B4,4, D5,4, G5,4, D5,4,  C5,4, E5,4, G5,4, E5,4
        .byte C5,4, E5,4, G5,4, E5,4,  B4,4, D5,4, G5,4, D5,4
        .byte A4,4, C5,4, E5,4, C5,4,  A4,4, C5,4, F5,4, C5,4
        .byte LOOP

; --- 1: water and snow, D major -------------------------------------------
water_1:
        .byte INST, LEAD
        .byte Fs5,4, A5,2, Fs5,2, D5,4, E5,2, Fs5,2,  E5,6, Cs5,2, A4,4, Cs5,2, E5,2
        .byte D5,4, Fs5,2, B5,2, A5,4, Fs5,2, D5,2,  B4,4, D5,2, G5,2, Fs5,4, E5,2, D5,2
        .byte Fs5,4, A5,2, Fs5,2, D6,4, Cs6,2, B5,2,  A5,6, E5,2, Cs5,4, E5,2, A5,2
        .byte B5,4, A5,2, G5,2, D5,4, G5,2, B5,2,  A5,8, E5,2, Cs5,2, E5,2, G5,2
        .byte LOOP
water_2:
        .byte INST, BASS
        .byte D2,4, D3,4, D2,4, A2,4,  A1,4, A2,4, A1,4, E2,4
        .byte B1,4, B2,4, B1,4, Fs2,4,  G1,4, G2,4, G1,4, D2,4
        .byte D2,4, D3,4, D2,4, A2,4,  A1,4, A2,4, A1,4, E2,4
        .byte G1,4, G2,4, G1,4, D2,4,  A1,4, A2,4, A1,4, Cs2,4
        .byte LOOP

; A one-bar beat: low noise for the kick, high for the hat, middle for the
; snare.
drums_1:
        .byte INST, DRUM
        .byte C2,2, B6,2, E5,2, B6,2, C2,2, C2,2, E5,2, B6,2
        .byte LOOP

; --- 2: cave, D minor, slow -----------------------------------------------
cave_1: .byte INST, SOFT
        .byte D5,6, F5,2, A5,4, G5,2, F5,2,  F5,8, D5,4, C5,2, D5,2
        .byte As4,6, D5,2, G5,4, F5,2, D5,2,  E5,12, 0,4
        .byte A5,6, G5,2, F5,4, E5,2, D5,2,  F5,6, As5,2, A5,4, G5,2, F5,2
        .byte G5,4, D5,2, As4,2, A4,4, Cs5,2, E5,2,  D5,12, 0,4
        .byte LOOP
cave_2: .byte INST, BASS
        .byte D2,16, As1,16, G1,16, A1,16
        .byte D2,16, As1,16, G1,8, A1,8, D2,16
        .byte LOOP
cave_3: .byte INST, PAD
        .byte A3,16, As3,16, As3,16, A3,16
        .byte A3,16, As3,16, As3,8, Cs4,8, A3,16
        .byte LOOP

; --- 3: swing, B flat (a beat is six rows, swung eighths four and two) ------
swing_1:
        .byte INST, LEAD
        .byte G4,4, As4,2, C5,4, D5,2, Ds5,6, D5,4, C5,2
        .byte A4,12, F4,4, A4,2, C5,4, Ds5,2
        .byte D5,18, C5,4, As4,2
        .byte As4,6, G4,6, 0,6, D5,4, F5,2
        .byte G5,12, F5,4, Ds5,2, D5,4, C5,2
        .byte A4,4, C5,2, Ds5,6, D5,4, C5,2, A4,6
        .byte As4,24
        .byte 0,12, F4,4, G4,2, As4,4, C5,2
        .byte LOOP
swing_2:
        .byte INST, BASS
        .byte C2,6, D2,6, Ds2,6, E2,6,  F2,6, A2,6, C3,6, B1,6
        .byte As1,6, D2,6, F2,6, Fs2,6,  G2,6, F2,6, D2,6, Cs2,6
        .byte C2,6, Ds2,6, G2,6, Fs2,6,  F2,6, Ds2,6, C2,6, A1,6
        .byte As1,6, D2,6, F2,6, G2,6,  As1,6, G1,6, A1,6, B1,6
        .byte LOOP
swing_3:
        .byte INST, DRUM
        .byte B6,6, B6,4, B6,2, B6,6, B6,4, B6,2
        .byte LOOP

; --- 4: title theme, F major ----------------------------------------------
title_1:
        .byte INST, LEAD
        .byte C5,4, A4,2, C5,2, F5,4, E5,2, F5,2,  E5,6, C5,2, A4,4, C5,2, E5,2
        .byte D5,4, F5,2, D5,2, As4,4, D5,2, F5,2,  E5,6, D5,2, C5,4, 0,4
        .byte C5,4, A4,2, C5,2, F5,4, G5,2, A5,2,  G5,4, E5,2, C5,2, E5,4, D5,2, C5,2
        .byte D5,4, F5,2, As5,2, G5,4, E5,2, C5,2,  F5,12, 0,4
        .byte LOOP
title_2:
        .byte INST, BASS
        .byte F2,4, F3,4, F2,4, C3,4,  A1,4, A2,4, A1,4, E2,4
        .byte As1,4, As2,4, As1,4, F2,4,  C2,4, C3,4, C2,4, G2,4
        .byte F2,4, F3,4, F2,4, C3,4,  A1,4, A2,4, A1,4, E2,4
        .byte As1,4, As2,4, C2,4, C3,4,  F2,4, F3,4, F2,4, C2,4
        .byte LOOP
title_3:
        .byte INST, CHIME
        .byte F4,2, A4,2, C5,2, A4,2, F4,2, A4,2, C5,2, A4,2
        .byte E4,2, A4,2, C5,2, A4,2, E4,2, A4,2, C5,2, A4,2
        .byte F4,2, As4,2, D5,2, As4,2, F4,2, As4,2, D5,2, As4,2
        .byte E4,2, G4,2, C5,2, G4,2, E4,2, G4,2, C5,2, G4,2
        .byte F4,2, A4,2, C5,2, A4,2, F4,2, A4,2, C5,2, A4,2
        .byte E4,2, A4,2, C5,2, A4,2, E4,2, A4,2, C5,2, A4,2
        .byte F4,2, As4,2, D5,2, As4,2, E4,2, G4,2, C5,2, G4,2
        .byte F4,2, A4,2, C5,2, A4,2, F4,2, A4,2, C5,2, A4,2
        .byte LOOP

; --- 5: ice cave, E minor -------------------------------------------------
ice_1:  .byte INST, SOFT
        .byte B5,8, G5,4, E5,2, Fs5,2,  G5,8, E5,4, B4,4
        .byte C5,6, E5,2, A5,4, G5,2, E5,2,  Fs5,12, 0,4
        .byte LOOP
ice_2:  .byte INST, CHIME
        .byte E5,1, G5,1, B5,1, E6,1, B5,1, G5,1, E5,1, B4,1
        .byte E5,1, G5,1, B5,1, E6,1, B5,1, G5,1, E5,1, B4,1
        .byte C5,1, E5,1, G5,1, B5,1, G5,1, E5,1, C5,1, G4,1
        .byte C5,1, E5,1, G5,1, B5,1, G5,1, E5,1, C5,1, G4,1
        .byte A4,1, C5,1, E5,1, A5,1, E5,1, C5,1, A4,1, E4,1
        .byte A4,1, C5,1, E5,1, A5,1, E5,1, C5,1, A4,1, E4,1
        .byte B4,1, Ds5,1, Fs5,1, A5,1, Fs5,1, Ds5,1, B4,1, Fs4,1
        .byte B4,1, Ds5,1, Fs5,1, A5,1, Fs5,1, Ds5,1, B4,1, Fs4,1
        .byte LOOP
ice_3:  .byte INST, BASS
        .byte E2,16, C2,16, A1,16, B1,16
        .byte LOOP

; --- 6: lava drive, E minor -----------------------------------------------
lava_1: .byte INST, LEAD
        .byte B4,2, E5,2, G5,2, B5,4, A5,2, G5,2, Fs5,2,  G5,6, E5,2, C5,4, E5,2, G5,2
        .byte Fs5,6, D5,2, A4,4, D5,2, Fs5,2,  Ds5,8, Fs5,4, B5,4
        .byte LOOP
lava_2: .byte INST, BASS
        .byte E2,2, E2,2, E3,2, E2,2, E2,2, E3,2, E2,2, D3,2
        .byte C2,2, C2,2, C3,2, C2,2, C2,2, C3,2, C2,2, B2,2
        .byte D2,2, D2,2, D3,2, D2,2, D2,2, D3,2, D2,2, C3,2
        .byte B1,2, B1,2, B2,2, B1,2, B1,2, B2,2, B1,2, A2,2
        .byte LOOP

; --- 7: game over: once, then silence -------------------------------------
over_1: .byte INST, SOFT
        .byte E5,6, D5,6, C5,6, B4,6, A4,12, Gs4,6, A4,24
        .byte STOP
over_2: .byte INST, BASS
        .byte A2,24, F2,18, E2,12, A1,12
        .byte STOP
over_3: .byte INST, PAD
        .byte C4,24, A3,18, Gs3,12, E3,12
        .byte STOP
