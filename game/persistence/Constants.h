#pragma once
// The settings facade: the only reader and writer of the music, sound and
// sensitivity settings, plus the store popup's two static flags.
#include "engine/core/component.h"
#include "engine/core/handle.h"

class Constants : public engine::Component {
public:
    static inline bool isDialougeScreen = false;
    static inline bool isValidPurchase = false;
    static inline engine::Ref<Constants> _instance;

    bool _Get_Music_Status();
    void _Set_Music_Status(int musicValue);
    bool _Get_Sound_Status();
    void _Set_Sound_Status(int soundValue);
    void _Set_Sensitivity_Bar(float value);
    float _Get_Sensitivity_Bar();

protected:
    void awake() override;
    void start() override;
};
