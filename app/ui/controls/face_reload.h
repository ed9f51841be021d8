#pragma once

#include <QString>

// What a face photo was loaded for. A list reload hands the avatar a fresh record even when
// nothing changed; a failed load is retried then, a good one is kept.
struct FaceKey {
    QString faceUrl;
    int numOfFace = 0;
    int serviceGeneration = -1;

    bool operator==(const FaceKey&) const = default;
};

inline bool faceReloadNeeded(const FaceKey& loaded, const FaceKey& next, bool loadFailed,
                             bool sameRecord)
{
    return loaded != next || (loadFailed && !sameRecord);
}
