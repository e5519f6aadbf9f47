/*
 * Keeps decoded pictures in a byte-bounded, least-recently-used cache and loads pictures into
 * image views from three places in turn: that cache, the shared URL cache's stored reply bytes,
 * then a network transfer on the extension's own queue. A view's current load is a Load object
 * handed to the view with setRemoteLoad, and dropping it runs the Load's destructor, which cancels
 * its transfer. Each LoadContext reaches the view and the Load only through weak references and
 * calls back only while that Load is still the view's. Transfers decode on the worker in
 * ImageRequestOperation::processResponse, and a reply that decodes is written to the URL cache and
 * then to the image cache before any callback runs.
 */
#include "net/ImageLoading.h"

#include "fnd/Device.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "net/Errors.h"
#include "net/HTTPRequestOperation.h"
#include "net/URLCache.h"

namespace net {

// ---------------------------------------------------------------- cache

std::shared_ptr<ImageCache> ImageCache::shared() { return fnd::shared<ImageCache>(); }

// The cost is the size of the image's own bytes plus the bytes of each non-null frame; an image of
// 4 MB with two 4 MB frames costs 12 MB.
std::size_t ImageCache::costOf(const gfx::Image& image) {
  std::size_t cost = image.bytes().size();
  for (const auto& frame : image.images())
    if (frame) cost += frame->bytes().size();
  return cost;
}

std::shared_ptr<gfx::Image> ImageCache::cachedImageForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(url);
  if (it == index_.end()) return nullptr;
  // Splicing the hit to the front marks it most recently used, so evict(), which pops from the
  // back, removes it last; splice keeps list iterators valid, so the index_ entry still points at
  // it.
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->image;
}

void ImageCache::cacheImage(const std::shared_ptr<gfx::Image>& image, const std::string& url) {
  if (!image || url.empty()) return;
  std::lock_guard lock(mutex_);
  // Any entry already held for the URL is dropped first, so its cost leaves total_ and index_
  // never holds two entries for one URL.
  if (auto it = index_.find(url); it != index_.end()) {
    total_ -= it->second->cost;
    entries_.erase(it->second);
    index_.erase(it);
  }
  const std::size_t cost = costOf(*image);
  // The old entry is already gone at this point, so an oversized picture also removes the picture
  // held before for the URL.
  if (cost > capacity_) return;
  entries_.push_front({url, image, cost});
  index_[url] = entries_.begin();
  total_ += cost;
  // The new entry sits at the front and its cost alone is at most capacity_, so eviction stops
  // before it.
  evict();
}

void ImageCache::removeImageForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(url);
  if (it == index_.end()) return;
  total_ -= it->second->cost;
  entries_.erase(it->second);
  index_.erase(it);
}

void ImageCache::removeAllImages() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  index_.clear();
  total_ = 0;
}

std::size_t ImageCache::capacity() const {
  std::lock_guard lock(mutex_);
  return capacity_;
}

void ImageCache::setCapacity(std::size_t capacity) {
  std::lock_guard lock(mutex_);
  capacity_ = capacity;
  // Lowering the capacity evicts at once; a capacity of 0 leaves only zero-cost entries.
  evict();
}

std::size_t ImageCache::totalCost() const {
  std::lock_guard lock(mutex_);
  return total_;
}

std::size_t ImageCache::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// Called with mutex_ held; drops entries from the back, the least recently used, until total_
// fits.
void ImageCache::evict() {
  while (total_ > capacity_ && !entries_.empty()) {
    total_ -= entries_.back().cost;
    index_.erase(entries_.back().url);
    entries_.pop_back();
  }
}

// ---------------------------------------------------------------- loading

namespace {

// A decode that fails and one that yields an empty image both give null, so callers treat both as
// undecodable bytes.
std::shared_ptr<gfx::Image> decodeImage(const fnd::Data& bytes, double scale) {
  auto image = gfx::Image::imageWithData(bytes, scale);
  return image && !image->isEmpty() ? image : nullptr;
}

fnd::Error undecodableImage(const std::string& url, int statusCode) {
  return makeURLError(kURLErrorCannotParseResponse, "The picture could not be decoded.", url, statusCode);
}

// A transfer whose reply is decoded into a picture on the worker thread.
class ImageRequestOperation : public HTTPRequestOperation {
public:
  ImageRequestOperation(URLRequest request, double scale) : HTTPRequestOperation(std::move(request)), scale_(scale) {}
  // Set on the worker before the callbacks are posted to the main loop.
  std::shared_ptr<gfx::Image> image() const { return image_; }

protected:
  // Runs on the worker thread. The body is a picture, not JSON, so the response object is set to
  // null. Bytes that do not decode give an error with kURLErrorCannotParseResponse and status code
  // 0.
  std::optional<fnd::Error> processResponse(const fnd::Data& body, nlohmann::json& responseObject) override {
    responseObject = nullptr;
    image_ = decodeImage(body, scale_);
    if (!image_) return undecodableImage(request().url, 0);
    return std::nullopt;
  }

private:
  double scale_;
  std::shared_ptr<gfx::Image> image_;
};

// The view's load in flight; letting it go cancels its transfer.
struct Load {
  OperationPtr operation;
  // The view holds the Load through setRemoteLoad, so when a new load replaces it or the view's
  // load is cleared, the transfer is cancelled.
  ~Load() {
    if (operation) operation->cancel();
  }
};

// Shared by the completion blocks and the stored-reply decode. Holding only weak references, a
// pending load keeps neither the view nor its Load alive.
struct LoadContext {
  std::weak_ptr<ui::ImageView> view;
  std::weak_ptr<Load> load;
  URLRequest request;
  double scale = 1;
  ImageSuccess success;
  ImageFailure failure;

  // The view, while this load is still the one it has.
  std::shared_ptr<ui::ImageView> currentView() const {
    auto v = view.lock();
    auto l = load.lock();
    // The Load is matched by pointer identity. If the view has since started another load or
    // cleared this one, the result is null and nothing is called back.
    if (!v || !l || v->remoteLoad() != std::static_pointer_cast<void>(l)) return nullptr;
    return v;
  }

  void succeed(const std::optional<HTTPURLResponse>& response, const std::shared_ptr<gfx::Image>& image) const {
    // The picture is cached before the view check, so a picture fetched for a load that has since
    // been replaced still fills the cache.
    ImageCache::shared()->cacheImage(image, request.url);
    auto v = currentView();
    if (!v) return;
    // The view's load is cleared before the callback runs; releasing the Load runs its
    // destructor's cancel on the operation that has just completed.
    v->setRemoteLoad(nullptr);
    if (success)
      success(request, response, image);
    else
      v->setImage(image);
  }

  void fail(const std::optional<HTTPURLResponse>& response, const fnd::Error& error) const {
    auto v = currentView();
    if (!v) return;
    v->setRemoteLoad(nullptr);
    if (failure) failure(request, response, error);
  }
};

// The Load keeps the operation, so cancelling through the view reaches this transfer. On success
// the reply goes to the URL cache before succeed; on failure fail runs.
void startTransfer(const std::shared_ptr<LoadContext>& context, const std::shared_ptr<Load>& load) {
  auto operation = std::make_shared<ImageRequestOperation>(context->request, context->scale);
  operation->setCompletionBlockWithSuccess(
      [context](const OperationPtr& op, const nlohmann::json&) {
        auto response = op->response();
        CachedResponse cached;
        cached.url = context->request.url;
        if (response) {
          cached.statusCode = response->statusCode;
          for (const auto& [field, value] : response->headers) cached.headers[field] = value;
        }
        cached.data = op->responseData();
        // The status, headers and raw bytes are kept so that a later GET of this URL can decode
        // them without the network.
        URLCache::shared()->storeCachedResponse(cached);
        // The cast holds because op is the ImageRequestOperation created above.
        context->succeed(response, static_cast<ImageRequestOperation&>(*op).image());
      },
      [context](const OperationPtr& op, const fnd::Error& error) { context->fail(op->response(), error); });
  load->operation = operation;
  imageRequestOperationQueue()->addOperation(operation);
}

}  // namespace

std::shared_ptr<OperationQueue> imageRequestOperationQueue() {
  struct Queue {
    // Created once per process through fnd::shared and runs at most four transfers at a time.
    std::shared_ptr<OperationQueue> queue = OperationQueue::make(4);
  };
  return fnd::shared<Queue>()->queue;
}

URLRequest imageRequestWithURL(const std::string& url) {
  URLRequest request;
  request.url = url;
  // The value comes first and the field name second.
  request.setValueForHTTPHeaderField("image/*", "Accept");
  return request;
}

OperationPtr loadImageWithURLRequest(const URLRequest& request, ImageCompletion completion,
                                     std::optional<double> scale) {
  // Falls back to the device scale. This path neither reads nor fills either cache.
  auto operation = std::make_shared<ImageRequestOperation>(request, scale.value_or(fnd::Device::current().scale));
  // The completion is held in a shared_ptr so that both blocks share one copy; an empty completion
  // is skipped.
  auto done = std::make_shared<ImageCompletion>(std::move(completion));
  operation->setCompletionBlockWithSuccess(
      [done](const OperationPtr& op, const nlohmann::json&) {
        if (*done) (*done)(static_cast<ImageRequestOperation&>(*op).image(), std::nullopt);
      },
      [done](const OperationPtr&, const fnd::Error& error) {
        if (*done) (*done)(nullptr, error);
      });
  imageRequestOperationQueue()->addOperation(operation);
  return operation;
}

void cancelImageRequestOperation(const std::shared_ptr<ui::ImageView>& view) {
  // Dropping the view's load releases the Load, which cancels its operation; the LoadContext's
  // weak reference then fails, so nothing is called back.
  if (view) view->setRemoteLoad(nullptr);
}

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                     std::shared_ptr<gfx::Image> placeholder) {
  setImageWithURLRequest(view, imageRequestWithURL(url), std::move(placeholder), nullptr, nullptr);
}

void setImageWithURLRequest(const std::shared_ptr<ui::ImageView>& view, const URLRequest& request,
                            std::shared_ptr<gfx::Image> placeholder, ImageSuccess success, ImageFailure failure) {
  if (!view) return;
  // The earlier load is ended first so that its callbacks can no longer fire for this view.
  cancelImageRequestOperation(view);

  const bool askCaches = request.cachePolicy != URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
  // A hit is answered synchronously: no placeholder is shown and the view is left with no load.
  if (auto cached = askCaches ? ImageCache::shared()->cachedImageForURL(request.url) : nullptr) {
    if (success)
      success(request, std::nullopt, cached);
    else
      view->setImage(cached);
    return;
  }
  view->setImage(std::move(placeholder));

  auto load = std::make_shared<Load>();
  view->setRemoteLoad(load);
  auto context = std::make_shared<LoadContext>();
  context->view = view;
  context->load = load;
  context->request = request;
  // This path always decodes at the device scale.
  context->scale = fnd::Device::current().scale;
  context->success = std::move(success);
  context->failure = std::move(failure);

  // The URL cache is asked only for GET requests, and only when the cache policy allows it.
  auto stored = askCaches && request.method == "GET" ? URLCache::shared()->cachedResponseForURL(request.url)
                                                     : std::nullopt;
  if (!stored) return startTransfer(context, load);
  // Reply bytes kept from an earlier load: decoded off the main loop; bytes
  // that no longer decode are dropped and the picture is fetched again.
  fnd::BackgroundQueue::global().async([context, data = std::move(stored->data)] {
    auto image = decodeImage(data, context->scale);
    fnd::RunLoop::main().post([context, image] {
      // Stored bytes that decode go through succeed, which also puts the picture in the image
      // cache; the response is empty.
      if (image) return context->succeed(std::nullopt, image);
      // An undecodable stored reply is removed; it is fetched again only while this load is still
      // the view's.
      URLCache::shared()->removeCachedResponseForURL(context->request.url);
      if (!context->currentView()) return;
      if (auto load = context->load.lock()) startTransfer(context, load);
    });
  });
}

}  // namespace net
