// preview.h: contact sheets and sample stage views for reviewers.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "paint.h"

struct WorldPictures {
    std::string name;
    Look look;
    Canvas background;  // 960x240 (frame 0 with its strip, if any)
    bool clouds;
    std::vector<Canvas> tiles;
    Canvas objects;
};

// A 320x240 stage picture put together the way the game draws one.
Canvas stage_view(const WorldPictures& w, const std::vector<std::string>& map, const Canvas& sprites,
                  const Canvas clouds[2]);
Canvas contact_sheet(const WorldPictures& w, const Canvas& scene);
Canvas scaled(const Canvas& c, int factor);
// The overlay laid 50% over a scene, as the game blends it.
Canvas blended(const Canvas& scene, const Canvas& overlay);
