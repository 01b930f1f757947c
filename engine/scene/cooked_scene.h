#pragma once
// The cooked form of a scene file: what its check leaves behind (the composed
// objects, their components, field values and resolved references, and the
// templates), written out so that a game can build the scene without reading
// JSON again. The build cooks each shipped scene; designers still write JSON.
//
// Bytes: a magic, a format version, the identity of the sources (each text's
// scene and hash, the file itself first, then the ones it extends), a hash of
// the rest, then the name table (types, and fields by type), the strings, the
// values as a flat tree and the composition. Everything read back is bounds-
// checked: truncated, corrupt or stale bytes are refused with a message, and
// the caller reads the JSON instead.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneFile;

// A fast hash of a text, which names the version of a source.
std::uint64_t text_hash(std::string_view text);

struct CookedSource {
    std::string scene;  // of the build list
    std::uint64_t hash = 0;
    bool operator==(const CookedSource&) const = default;
};

// The sources a scene file was composed from, with the hash of each text:
// `text` is the file's own (the caller has it), the files it extends are read
// again by their labels. False with a message when one cannot be read.
bool scene_sources(const SceneFile& file, std::string_view text, std::vector<CookedSource>* out, std::string* error);

// The cooked bytes of a scene file that passed its check, made from `sources`.
std::string cook_scene(const SceneFile& file, const std::vector<CookedSource>& sources);

// The header of cooked bytes (version, sources, the body's size and hash) before `body`.
std::string cooked_bytes(const std::vector<CookedSource>& sources, std::string_view body);

// The sources named by cooked bytes, from their header alone (false with a
// message when it is not a cooked scene of this version).
bool cooked_sources(std::string_view bytes, std::vector<CookedSource>* out, std::string* error);

// A scene file from cooked bytes; null with a message naming `file_label` on
// refusal. Its builds are those of the file it was cooked from.
std::shared_ptr<SceneFile> uncook_scene(std::string bytes, std::string file_label, std::string scene_name,
                                        std::string* error);

}  // namespace engine
