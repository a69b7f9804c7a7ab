#pragma once

// The detector's time and level constants for one sample. While the controls
// move they are recomputed at most once every 16 samples.
struct DetectorCoefficients
{
    float releaseMs = 10.0f;
    float ratio = 4.0f;
    float attackSec = 0.005f;
    float releaseSec = 0.02f;
    float allMode = 0.0f;
    float thresholdDb = -13.0f;
    float thresholdGain = 0.2238721f; // 10^(-13/20)
    float attackCoef = 0.0f;
    float fastAttackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float slowReleaseCoef = 0.0f;
};
