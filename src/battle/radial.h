#pragma once
// The result panel's rotating decoration: 40 degrees per second of scaled time.
#include "platform/object.h"

namespace bd {

class radial : public Behaviour {
public:
    void Update() override;
};

}  // namespace bd
