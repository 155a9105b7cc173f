// What a shell or a blast asks of the part it hits. Damage_Control_CS implements it.
#pragma once

class Damage_Breaker {
public:
    virtual ~Damage_Breaker() = default;
    // Applies hit energy to the part; true when it penetrated.
    virtual bool Breaker(float energy) = 0;
};
