#pragma once
// The result panel's rotating decoration: 40 degrees per second of scaled time; it stands still
// when the player asked for reduced motion.
#include "platform/object.h"

namespace bd {

class radial : public Behaviour {
public:
    void Start() override;
    void Update() override;
    bool still = false;
};

}  // namespace bd
