#pragma once
// The HTTP client's image-view extension: an image view loads a remote
// picture by request, with a placeholder while it loads.
//
// - A new load on an image view cancels the one it had running; a cancelled
//   load calls nothing back.
// - A picture in the image cache (decoded images by URL, bounded in bytes)
//   reaches the success callback (or the view, without one) before the load
//   call returns. Otherwise the view shows the placeholder (none clears its
//   image) until the load ends.
// - Behind the image cache comes the installed URL cache (reply bytes), then
//   the network through an operation queue of the extension's own. Decoding
//   runs on a worker thread, never on the main loop; replies that decode
//   are kept in the URL cache.
// - A request whose cache policy ignores local cache data asks neither cache:
//   it always goes to the network (what comes back is kept as usual).
// - Both callbacks run on the main loop, and only for the load the view still
//   has. With a success callback, the callback sets the image (it may change
//   it first); without one the view shows the image. The response is empty
//   for a picture that did not come from the network.
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fnd/Error.h"
#include "gfx/Image.h"
#include "net/OperationQueue.h"
#include "net/URLRequest.h"
#include "ui/ImageView.h"

namespace net {

// Decoded pictures by URL, the least recently used going first once their
// cost (4 bytes a pixel, every frame of an animated picture) passes the
// capacity. A picture costing more than the whole capacity is not kept.
// Thread-safe.
class ImageCache {
public:
  static constexpr std::size_t kDefaultCapacity = 32u * 1024 * 1024;

  explicit ImageCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  // The process-wide cache of the image-view extension.
  static std::shared_ptr<ImageCache> shared();

  static std::size_t costOf(const gfx::Image& image);

  std::shared_ptr<gfx::Image> cachedImageForURL(const std::string& url);
  void cacheImage(const std::shared_ptr<gfx::Image>& image, const std::string& url);
  void removeImageForURL(const std::string& url);
  void removeAllImages();

  std::size_t capacity() const;
  void setCapacity(std::size_t capacity);
  std::size_t totalCost() const;
  std::size_t count() const;

private:
  struct Entry {
    std::string url;
    std::shared_ptr<gfx::Image> image;
    std::size_t cost = 0;
  };
  void evict();
  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::size_t total_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::map<std::string, std::list<Entry>::iterator> index_;
};

using ImageSuccess = std::function<void(const URLRequest& request, const std::optional<HTTPURLResponse>& response,
                                        std::shared_ptr<gfx::Image> image)>;
using ImageFailure = std::function<void(const URLRequest& request, const std::optional<HTTPURLResponse>& response,
                                        const fnd::Error& error)>;

// Loads the request into the view as described above.
void setImageWithURLRequest(const std::shared_ptr<ui::ImageView>& view, const URLRequest& request,
                            std::shared_ptr<gfx::Image> placeholder, ImageSuccess success, ImageFailure failure);
// A plain GET of the address (accepting images), shown in the view.
void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                     std::shared_ptr<gfx::Image> placeholder = nullptr);
// The GET request the extension makes for an address.
URLRequest imageRequestWithURL(const std::string& url);
// A picture for code that has no image view to show it in (a bar's
// background, a picture kept for later): always fetched (neither the image
// cache nor the URL cache is asked or filled), decoded on the transfer's
// worker, every frame of an animated picture kept. `completion` runs once on
// the main loop with the picture, or with null and the error (a transport
// error, a status outside 200-299, bytes that do not decode: the last with
// code kURLErrorCannotParseResponse). The picture has the device's scale
// unless `scale` names another.
using ImageCompletion = std::function<void(std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>& error)>;
OperationPtr loadImageWithURLRequest(const URLRequest& request, ImageCompletion completion,
                                     std::optional<double> scale = std::nullopt);

// Stops the view's load; nothing is called back for it.
void cancelImageRequestOperation(const std::shared_ptr<ui::ImageView>& view);

// The queue the extension's transfers run on.
std::shared_ptr<OperationQueue> imageRequestOperationQueue();

}  // namespace net
