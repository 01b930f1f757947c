// Feeds mutated bytes to the scene-file loader; a file it accepts is built in
// a World, its buttons are clicked, its templates copied and a few frames run.
// Its cooked form must read back and build, and the same bytes damaged in a
// way the input picks (sealed with a matching hash, so the reader meets the
// damage) must be refused or build. Nothing may crash or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/assets.h"
#include "engine/scene/cooked_scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/scene/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Registered below under the same two words, which are the spellings a scene file uses.
enum class FuzzKind { small, large };

// Holds an array of its own type, so an input can nest loot inside loot and drive the loader's
// record reading to any depth the loader allows.
struct FuzzLoot : Record {
    std::string item;
    int count = 0;
    Array<FuzzLoot> inner;
    ObjectRef holder;
};

class FuzzBase : public Component {
public:
    int base_count = 0;
    void bump() { ++base_count; }
};

// Uses what the file configured, so that bad values meet the engine's checks.
class FuzzProbe : public FuzzBase {
public:
    int index = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Quat facing;
    Color tint;
    FuzzKind kind = FuzzKind::small;
    Array<int> numbers;
    Array<FuzzLoot> loot;
    ObjectRef target;
    Ref<Text> text;
    Ref<FuzzBase> peer;
    Sprite icon;

    // Only a speed strictly between 0 and 1 is passed on; 0.5 stays 0.5, while 0, 1, -2 and NaN
    // all become 0.01, since NaN fails both comparisons.
    void start() override { invoke("Tick", speed > 0 && speed < 1 ? speed : 0.01); }
    void update() override {
        label += numbers.empty() ? std::string() : std::to_string(numbers[index]);  // may be out of range
        // The label grows on each update once numbers is filled, so it is emptied past 64
        // characters to keep long inputs cheap.
        if (label.size() > 64) label.clear();
        if (target) target->transform.position = target->transform.position + facing.rotate(offset);
        if (!loot.empty()) text->text = loot[0].item;  // an empty reference is a configuration error
    }
    void tick() {
        if (peer) peer->bump();
        // Everything below needs a target, even the index 4 case that only touches the probe's own
        // object: with index 4 and no target, nothing is switched off.
        if (!target) return;
        if (Object* o = target.get(); o && index == 3) o->remove();
        if (index == 4) object().set_active(false);
        if (index == 5 && target) target->set_active(!target->active_self());
    }
    // Keeps at most 16 characters; substr accepts a shorter string, so no length check is needed.
    void say(const std::string& s) { label = s.substr(0, 16); }
    void set_index(int i) { index = i; }
    void scale(float f) { speed *= f; }
    void flip(bool b) { if (b) object().set_active(!object().active_self()); }
    void spawn() {
        // Guarded by one index value, because a template called "Spawn" may itself hold a probe
        // that spawns again.
        if (index == 6) engine::scenes(world()).instantiate("Spawn", &object());
    }
};

const EnumRegistration<FuzzKind> kind_registration("FuzzKind", {{"small", FuzzKind::small}, {"large", FuzzKind::large}});
// These registrations are namespace-scope objects, so they are built before the fuzzer hands over
// its first input. The quoted names are what a scene file has to spell; renaming one makes
// existing corpus files miss the field.
const RecordRegistration<FuzzLoot> loot_registration("FuzzLoot", [](FieldListBuilder<FuzzLoot>& r) {
    r.field("item", &FuzzLoot::item)
        .field("count", &FuzzLoot::count)
        .field("inner", &FuzzLoot::inner)
        .field("holder", &FuzzLoot::holder);
});
const Registration<FuzzBase> base_registration("FuzzBase", [](TypeBuilder<FuzzBase>& t) {
    t.field("base_count", &FuzzBase::base_count).op("Bump", &FuzzBase::bump);
});
const Registration<FuzzProbe> probe_registration("FuzzProbe", [](TypeBuilder<FuzzProbe>& t) {
    t.base<FuzzBase>()
        .field("index", &FuzzProbe::index)
        .field("speed", &FuzzProbe::speed)
        .field("label", &FuzzProbe::label)
        .field("offset", &FuzzProbe::offset)
        .field("facing", &FuzzProbe::facing)
        .field("tint", &FuzzProbe::tint)
        .field("kind", &FuzzProbe::kind)
        .field("numbers", &FuzzProbe::numbers)
        .field("loot", &FuzzProbe::loot)
        .field("target", &FuzzProbe::target)
        .field("text", &FuzzProbe::text)
        .field("peer", &FuzzProbe::peer)
        .field("icon", &FuzzProbe::icon)
        .op("Tick", &FuzzProbe::tick)
        .op("Say", &FuzzProbe::say)
        .op("SetIndex", &FuzzProbe::set_index)
        .op("Scale", &FuzzProbe::scale)
        .op("Flip", &FuzzProbe::flip)
        .op("Spawn", &FuzzProbe::spawn);
});

void click_all(World& world) {
    for (Button* b : world.find_components<Button>()) {
        ObjectRef alive(&b->object());
        if (alive) b->click();
    }
}

// Builds the scene, then each template once, then clicks. No frame is stepped here, so the cooked
// and damaged forms get building and clicking but not the frame loop that the text form gets.
void build_all(const SceneFile& file) {
    World world;
    file.build(world, nullptr);
    for (const std::string& name : file.template_names()) file.build_template(world, name, nullptr);
    click_all(world);
}

void cook_and_damage(const SceneFile& file, std::string_view text) {
    // The name here has to match the one given to uncook_scene below, and the hash ties the cooked
    // form to the text it came from.
    const std::vector<CookedSource> sources{{"Fuzz", text_hash(text)}};
    const std::string bytes = cook_scene(file, sources);
    std::string error;
    auto cooked = uncook_scene(bytes, "fuzz.cooked", "Fuzz", &error);
    if (!cooked) __builtin_trap();  // a checked file's cooked form reads back
    build_all(*cooked);

    // Cooking an empty body gives the length of everything in front of the body, so the rest can
    // be cut out: with a 40-byte front and 100 bytes in all, the last 60 are the body.
    std::string body = bytes.substr(cooked_bytes(sources, {}).size());
    // An empty body has nothing to damage, and the modulo below would divide by zero.
    if (body.empty()) return;
    // The damage depends on the input alone, with no random source, so a saved failing input fails
    // again in the same way.
    const std::uint64_t pick = text_hash(body) ^ text_hash(text);
    const std::size_t at = pick % body.size();
    switch ((pick >> 32) % 4) {
        // The "| 1" keeps the mask from being zero, so the byte does change: 0x40 with shifted
        // bits 0x06 gives mask 0x07 and becomes 0x47.
        case 0: body[at] = static_cast<char>(body[at] ^ ((pick >> 40) | 1)); break;
        // Cuts at least one byte, and the whole body when at is 0.
        case 1: body.resize(at); break;
        // Near the end replace covers fewer than four old bytes but still writes four: with 10
        // bytes and at 8, two are replaced and the body grows to 12.
        case 2: body.replace(at, 4, "\xff\xff\xff\xff"); break;
        // The new byte may equal the old one, which leaves the body intact; acceptance is
        // therefore a valid outcome below.
        case 3: body[at] = static_cast<char>(pick >> 48); break;
    }
    auto damaged = uncook_scene(cooked_bytes(sources, body), "fuzz.cooked", "Fuzz", &error);
    if (!damaged) {
        // rfind with position 0 is a starts-with test. A refusal must carry this prefix, so a
        // reader that fails in some other way is caught too.
        if (error.rfind("fuzz.cooked: cannot be used: ", 0) != 0) __builtin_trap();
        return;
    }
    build_all(*damaged);
}

}  // namespace

// libFuzzer calls this once before the first input. The names give mutated files some assets that
// exist, next to the many they will name that don't.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AssetCatalog& assets = AssetCatalog::instance();
    assets.add(AssetKind::picture, "coin");
    assets.add(AssetKind::picture, "gem");
    assets.add(AssetKind::audio, "click", 0.25);
    assets.add(AssetKind::material, "steel");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view of the fuzzer's own buffer: it has no terminating zero and lasts only for this call.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto file = SceneFile::parse(text, "fuzz.json", "Fuzz", &error);
    if (!file) {
        if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // every refusal names the file
        log().clear();
        return 0;
    }
    {
        // The inner block ends this World before cook_and_damage builds its own.
        World world;
        if (!engine::scenes(world).load_scene_text_now(text, "fuzz.json", "Fuzz")) __builtin_trap();  // parse said it was valid
        const std::vector<std::string> templates = file->template_names();
        for (int frame = 0; frame < 4; ++frame) {
            // Frame 0 runs undisturbed, so components have started before the first clicks;
            // templates are copied a frame later, into a scene the clicks have already changed.
            if (frame == 1) click_all(world);
            if (frame == 2)
                for (const std::string& name : templates)
                    for (int copy = 0; copy < 2; ++copy)
                        if (Object* o = engine::scenes(world).instantiate(name)) {
                            // The second copy is removed before it has seen a step, while the
                            // first lives on, so both lifetimes are run.
                            if (copy == 1) o->remove();
                        }
            world.step(1.0 / 30);
        }
        // Clicks again now that template copies may have added buttons, and the fifth step lets
        // the effects play out.
        click_all(world);
        world.step(1.0 / 30);
    }
    cook_and_damage(*file, text);
    log().clear();  // the log would otherwise grow across runs
    return 0;
}
