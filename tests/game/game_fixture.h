#pragma once
// A clean run for game tests: fresh statics, a temporary store file, a seeded
// random source, a fixed clock, the shipped assets catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/store/key_value_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("duskline-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::log().clear();
        open_world();
    }

    void TearDown() override {
        world_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Quits and starts again on the same store file, as a player would.
    void restart() {
        world_.reset();
        store_.reset();
        open_world();
    }

    engine::World& world() { return *world_; }
    engine::KeyValueStore& store() { return *store_; }

    // Builds a scene from JSON text in place of the current one.
    bool load(const std::string& json, const std::string& scene = "Test") {
        return engine::scenes(*world_).load_scene_text_now(json, scene + ".json", scene);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->step(1.0 / 60.0);
    }

    engine::Object& find(const std::string& path) {
        engine::Object* o = world_->find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    template <class T>
    T& component(const std::string& path) {
        return find(path).get<T>();
    }

    // Lines logged since the test began.
    bool logged(const std::string& line) const { return engine::log().contains(line); }

    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (auto& e : engine::audio(*world_).events()) out.push_back(e.clip);
        return out;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    void open_world() {
        store_ = engine::KeyValueStore::open(dir_ / "prefs.db");
        engine::WorldConfig config;
        config.data_dir = DUSKLINE_DATA_DIR;
        config.seed = 7;
        world_ = std::make_unique<engine::World>(config);
        engine::give_store(*world_, store_.get());
        world_->clock().set({2026, 1, 1, 12, 0, 0});
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
};
