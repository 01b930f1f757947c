#pragma once
// The device's persistent key-value store as the game calls it. Every value
// is on disk when the call returns; a missing key reads as the default.
#include <functional>
#include <string>

class PrefsStore {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Every Set* inside `changes` is saved as one commit when it returns: a purchase
    // pays and grants together or not at all. If it throws, nothing of it is kept.
    static void Atomically(const std::function<void()>& changes);
};
