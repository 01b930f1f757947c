#pragma once
// The Gold balance where Gold is spent or bought: its Text shows the stored
// balance, looked at every frame (a read of the store's mirror), so every
// purchase, pack, claim and refund shows at once, whoever made it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class GoldCounter : public engine::Component {
public:
    engine::Ref<engine::Text> amount;

    static void describe(engine::TypeBuilder<GoldCounter>& t);

protected:
    void on_enable() override;
    void update() override;

private:
    void show();
    int shown_ = -1;
};
