#pragma once
// FFmpeg's libraries as the media layer uses them: set up once per process,
// with their own log kept quiet (failures come back as error values).
namespace media {

void initializeMediaLibrary();

}  // namespace media
