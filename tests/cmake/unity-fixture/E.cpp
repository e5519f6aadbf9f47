namespace {

// Another batch than D.cpp's.
int shared(int n) { return n * 2; }

}  // namespace

int helper(int n);
