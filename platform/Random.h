#pragma once
// Pseudo-random numbers seeded from the clock.

void Randomize();
void RandSeed(unsigned seed);
// Uniform whole number in [0, range); 0 when range <= 0.
int Random(int range);
