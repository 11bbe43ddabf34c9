#include "sound/UnitSound.h"

#include "settings/RegularFile.h"
#include "sound/AudioOutput.h"
#include "sound/SdlAudioOutput.h"
#include "sound/Wave.h"

const char* const kSoundCollectionMissing = "Fichier \"collection sons\"\n introuvable ou vide!";

TSoundSys::TSoundSys() : TSoundSys(std::make_unique<SdlAudioOutput>()) {}

TSoundSys::TSoundSys(std::unique_ptr<IAudioOutput> output)
    : output_(std::move(output)), index_(EmptySoundIndex()) {}

TSoundSys::~TSoundSys() = default;

bool TSoundSys::LoadCollection(const std::string& fileName, const ErrorSink& onError) {
    std::vector<std::uint8_t> bytes;
    const FileReadStatus status = ReadRegularFile(fileName, kMaxSoundCollectionBytes, bytes);
    std::lock_guard lock(mutex_);
    if (status == FileReadStatus::Missing) {
        loaded_ = false;
        if (onError) onError(kSoundCollectionMissing);
        return false;
    }
    // Anything else that cannot be read, a fifo or a device, or a file too large to be one
    // of ours, is a damaged collection: no sound, and nothing said.
    if (status != FileReadStatus::Ok) return false;
    collection_ = std::move(bytes);
    loaded_ = true;
    // A collection read again gets its own index and play buffer.
    index_ = EmptySoundIndex();
    indexRead_ = false;
    soundCount_ = 0;
    lastNumber_ = -1;
    playBuffer_.clear();
    playInfo_.reset();
    return true;
}

void TSoundSys::Play(std::int16_t number, PlayMode mode) {
    std::unique_lock lock(mutex_);
    if (!loaded_) return;
    if (!indexRead_) {
        index_ = ReadSoundIndex(collection_.data(), collection_.size());
        soundCount_ = static_cast<std::int16_t>(CountFilledSlots(index_));
        indexRead_ = true;
    }
    if (number != lastNumber_) {
        if (number < 0 || number >= soundCount_) return;
        const std::int64_t offset = index_[static_cast<std::size_t>(number)];
        // An offset outside the collection would read past the file's bytes: nothing plays.
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= collection_.size()) return;
        playBuffer_.assign(collection_.begin() + offset, collection_.end());
        playInfo_ = ParseWave(playBuffer_.data(), playBuffer_.size());
        lastNumber_ = number;
        ++copyCount_;
    }
    if (!playInfo_) return;
    switch (mode) {
        case PlayMode::PlayAsync:
            output_->Start(playBuffer_.data(), *playInfo_);
            break;
        case PlayMode::PlayIfIdle:
            if (!output_->IsPlaying()) output_->Start(playBuffer_.data(), *playInfo_);
            break;
        case PlayMode::PlayWait: {
            const auto id = output_->Start(playBuffer_.data(), *playInfo_);
            // Other threads may play or stop meanwhile; a newer sound or a stop ends the wait.
            lock.unlock();
            output_->WaitFinished(id);
            break;
        }
        default:
            break;  // any other mode value plays nothing
    }
}

void TSoundSys::Stop() {
    std::lock_guard lock(mutex_);
    output_->Stop();
}

bool TSoundSys::Loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

bool TSoundSys::IndexRead() const {
    std::lock_guard lock(mutex_);
    return indexRead_;
}

std::int16_t TSoundSys::SoundCount() const {
    std::lock_guard lock(mutex_);
    return soundCount_;
}

std::int16_t TSoundSys::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

std::uint64_t TSoundSys::CopyCount() const {
    std::lock_guard lock(mutex_);
    return copyCount_;
}
