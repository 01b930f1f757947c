#pragma once
// What the fight of a level is made of: the hero's loadout (the armory's
// weapons, the picker's vehicles, armour pieces, the upgraded health) and the
// raiders of each level, who grow with it in health, speed and strike, and
// hit harder at night, where the hero also sees less far. The tables are the
// scene's; the level manager asks for the playable vehicle, the hero and
// the raiders are fitted out as they join the fight.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace platform {
class Fighter;
}
struct levelSettings;

struct weaponStats : engine::Record {
    std::string name;  // the armory's name, also its ownership key
    int damage = 5;
    float reach = 1.6f;
    float cooldown = 0.5f;
};

struct vehicleStats : engine::Record {
    std::string name;  // the picker's name, also its ownership key
    float speed = 4;
    int health = 0;  // points added to the upgraded health
};

struct raiderKind : engine::Record {
    std::string kind;  // "melee" or "ranged", as the scene's raiders name it
    int health = 20;
    float damage = 1;  // points a strike takes at the first level (fractions add up over strikes)
    float speed = 2;
    float reach = 1.5f;
    float cooldown = 1;
};

// What the player fights with.
struct Loadout {
    std::string weapon;
    std::string vehicle;
    int armor = 0;    // pieces
    int health = 10;  // "playerHealth"
};

class FightRules : public engine::Component {
public:
    engine::Array<weaponStats> weapons;    // by name: Game_Controller.chosen_weapon picks one
    engine::Array<vehicleStats> vehicles;  // in the picker's order: active_Car_no picks one
    engine::Array<raiderKind> raiders;
    float armorCut = 0.1f;      // share of a strike each armour piece stops
    float armorCutMax = 0.6f;
    float healthPerLevel = 0.2f;  // raiders' health grows by this share of the first level's per level
    float speedPerLevel = 0.03f;
    float strikePerLevel = 0.15f;
    float nightStrike = 1.35f;  // raiders' strikes at night, times the day's
    float nightSight = 5;       // how far the hero sees at night
    int missionStep = 3;        // levels of strength each mission past the first adds

    static inline engine::Ref<FightRules> current;

    // What the player owns and has chosen: an unowned choice falls back to the first entry.
    Loadout owned() const;
    int playable_vehicle() const;
    const weaponStats& weapon(const std::string& name) const;
    const vehicleStats& vehicle(const std::string& name) const;
    // How strong a level's raiders are: the level (from 0), plus missionStep
    // per mission past the first, so a mission's levels can be fights of their own.
    int strength(int level, int mission = 1) const;

    void outfit_hero(platform::Fighter& hero, const Loadout& loadout, bool night) const;
    void arm_raider(platform::Fighter& raider, int strength, bool night) const;
    void arm_raiders(const levelSettings& level, int strength, bool night) const;

    static void describe(engine::TypeBuilder<FightRules>& t);

protected:
    void awake() override;
};
