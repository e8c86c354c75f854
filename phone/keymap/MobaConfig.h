#pragma once

// One arena game's geometry (a "mobaConfig" row of the default database for
// 16:9 pictures). Default construction gives the values used for games
// without a row.
struct MobaConfig
{
    float skillRadius = 0.18f;
    bool specialCursor = true;
    float roleX = 0.5f;
    float roleY = 0.5417f;
    float slope1 = 3.0f;
    float slope2 = 5.0f;
    float atan1 = -30.0f;
    float atan2 = 5.0f;
    float atanOffset1 = 170.0f;
    float atanOffset2 = 170.0f;
    float deltaX = 2.9f;
    float deltaY = 4.0f;
    float mapViewPreX = 0.5f;
    float mapViewPreY = 0.44f;
    float mapRelX = 0.5f;
    float mapRelY = 0.5f;
    float scoreRelX = 0.068f;
    float scoreRelY = 0.158f;
    float faultTolerance = 0.0185f;
    float skill1PosX = 0.84f;
    float skill1PosY = 0.5f;
    float skill3PosX = 0.155f;
    float skillSp3PosX = 0.282f;
    float skillSp4PosX = 0.119f;
    float skill3OffsetX = 0.195f;
    float skillSp3OffsetX = 0.3156f;
    float skillSp4OffsetX = 0.1528f;
    bool createCancelSkillKey = false;
    int feature = 0;
};
