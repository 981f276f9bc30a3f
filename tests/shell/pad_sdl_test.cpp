// The SDL2 backend's gamepad, with SDL's virtual joysticks standing in for
// real pads: one SDL knows, one it knows only through
// SDL_GAMECONTROLLERCONFIG, and one it does not know at all. Each test runs
// in a process of its own (SDL's state is global).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

struct Press {
    const char* what;
    int button;  // virtual button held, or -1
    Uint8 hat;   // virtual hat position
    int axis;    // virtual axis moved, or -1
    Sint16 value;
    int held;    // pad record button expected held, or -1
    int x, y;    // pad record stick expected
};

// Presses each entry on the virtual device and reads the pad through the
// backend as the game does.
void check(SDL_Joystick* device, const Press* presses, size_t count)
{
    ASSERT_TRUE(platform_pad_present());
    for (size_t i = 0; i < count; i++) {
        const Press& p = presses[i];
        for (int b = 0; b < SDL_JoystickNumButtons(device); b++)
            SDL_JoystickSetVirtualButton(device, b, b == p.button);
        for (int a = 0; a < SDL_JoystickNumAxes(device); a++)
            SDL_JoystickSetVirtualAxis(device, a, a == p.axis ? p.value : 0);
        if (SDL_JoystickNumHats(device) > 0)
            SDL_JoystickSetVirtualHat(device, 0, p.hat);
        PlatformPad pad;
        ASSERT_TRUE(platform_read_pad(&pad)) << p.what;
        for (int b = 0; b < 32; b++)
            EXPECT_EQ(pad.buttons[b], b == p.held ? 0x80 : 0) << p.what << ": button " << b;
        EXPECT_EQ(pad.x, p.x) << p.what;
        EXPECT_EQ(pad.y, p.y) << p.what;
    }
}

// A virtual device of the type, opened for setting its controls.
SDL_Joystick* attach(SDL_JoystickType type)
{
    int index = SDL_JoystickAttachVirtual(type, 6, 15, 1);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

}  // namespace

TEST(SdlPad, AKnownPadJumpsWithSouthAndTheThirdButtonAndWalksWithTheDpad)
{
    // SDL maps its virtual controller as a:b0 b:b1 x:b2 y:b3 ... dpleft:b13.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_Joystick* device = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(device) << SDL_GetError();
    const Press presses[] = {
        {"South (A)", 0, SDL_HAT_CENTERED, -1, 0, PadSouthButton, 0, 0},
        {"West (X), the third", 2, SDL_HAT_CENTERED, -1, 0, PadThirdButton, 0, 0},
        {"East (B)", 1, SDL_HAT_CENTERED, -1, 0, PadEastButton, 0, 0},
        {"d-pad up", 11, SDL_HAT_CENTERED, -1, 0, 11, 0, -1000},
        {"d-pad left", 13, SDL_HAT_CENTERED, -1, 0, 13, -1000, 0},
        {"d-pad down", 12, SDL_HAT_CENTERED, -1, 0, 12, 0, 1000},
        {"Back leaves a stage", 4, SDL_HAT_CENTERED, -1, 0, PadBackButton, 0, 0},
        {"Start pauses", 6, SDL_HAT_CENTERED, -1, 0, PadStartButton, 0, 0},
        {"right shoulder plays a demo", 10, SDL_HAT_CENTERED, -1, 0, PadRightShoulderButton, 0, 0},
        {"stick right", -1, SDL_HAT_CENTERED, 0, 32767, -1, 1000, 0},
        {"stick up half way", -1, SDL_HAT_CENTERED, 1, -16384, -1, 0, -500},
    };
    check(device, presses, std::size(presses));
}

TEST(SdlPad, APadSdlDoesNotKnowIsReadRaw)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_Joystick* device = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_TRUE(device) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(0));
    const Press presses[] = {
        {"first button", 0, SDL_HAT_CENTERED, -1, 0, 0, 0, 0},
        {"third button", 2, SDL_HAT_CENTERED, -1, 0, 2, 0, 0},
        {"hat left", -1, SDL_HAT_LEFT, -1, 0, -1, -1000, 0},
        {"hat down", -1, SDL_HAT_DOWN, -1, 0, -1, 0, 1000},
        {"hat up and right", -1, SDL_HAT_RIGHTUP, -1, 0, -1, 1000, -1000},
        {"first axis left", -1, SDL_HAT_CENTERED, 0, -32768, -1, -1000, 0},
        {"second axis down", -1, SDL_HAT_CENTERED, 1, 32767, -1, 0, 1000},
    };
    check(device, presses, std::size(presses));
}

TEST(SdlPad, SdlGameControllerConfigMapsAnUnknownPad)
{
    // Learn the device's GUID, then start SDL's joysticks again with a
    // mapping for it that puts South on the fourth button.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(attach(SDL_JOYSTICK_TYPE_UNKNOWN));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    guid.data[2] = guid.data[3] = 0;  // any checksum of the name
    char text[40];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    std::string mapping = std::string(text) + ",Odd Pad,a:b3,x:b1,leftx:a0,lefty:a1,";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_Joystick* device = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_TRUE(device) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(0)) << mapping;
    const Press presses[] = {
        {"fourth button is South", 3, SDL_HAT_CENTERED, -1, 0, PadSouthButton, 0, 0},
        {"second button is the third face button", 1, SDL_HAT_CENTERED, -1, 0, PadThirdButton, 0, 0},
        {"first button is nothing", 0, SDL_HAT_CENTERED, -1, 0, -1, 0, 0},
    };
    check(device, presses, std::size(presses));
}
