#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A picture the game can show. Its art is an SVG document of width x height
// user units per image, so a backend can rasterise it at whatever scale the
// window needs and it stays crisp.
struct SpriteDef {
    std::string name;
    int width = 0;
    int height = 0;
    int originX = 0;  // the point of the picture that stands at an instance's position
    int originY = 0;
    int images = 1;
    std::function<std::string(int image)> svg;
    // For a picture that is nothing but full-width bands of one colour each
    // (a backdrop's gradient): their colours, top to bottom, as 0xRRGGBB,
    // as its SVG draws them. A renderer may draw these and leave the SVG.
    std::function<std::vector<std::uint32_t>(int image)> bands = nullptr;
};

// One tone of a synthesised sound.
struct Note {
    double startSeconds = 0;
    double seconds = 0.1;
    double hertz = 440;
    double gain = 0.3;  // 0..1
};

struct SoundDef {
    std::string name;
    std::vector<Note> notes;
};

// Every sprite and sound the game uses, by name. The game fills it; the
// engine reads sprite sizes from it and the backends turn it into pixels and
// audio.
class Catalogue {
public:
    void add(SpriteDef s) { sprites_[s.name] = std::move(s); }
    void add(SoundDef s) { sounds_[s.name] = std::move(s); }

    const SpriteDef* sprite(const std::string& name) const {
        auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : &it->second;
    }
    const SoundDef* sound(const std::string& name) const {
        auto it = sounds_.find(name);
        return it == sounds_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, SpriteDef>& sprites() const { return sprites_; }
    const std::map<std::string, SoundDef>& sounds() const { return sounds_; }

private:
    std::map<std::string, SpriteDef> sprites_;
    std::map<std::string, SoundDef> sounds_;
};

}  // namespace engine
