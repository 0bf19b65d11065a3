#include "services/StoredVolume.h"

#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tw {

void StoredVolume::onStart() {
    const std::int32_t volume = scene().store().read(keys::kVolume);
    if (volume == 0 || volume == 1) {
        scene().audio().setParameter(AudioOut::kGameVolume, volume == 1 ? kMutedDb : kFullDb);
    }
}

}  // namespace tw
