// Anchor for the shared precompiled header of the tests.
int main() {
    return 0;
}
