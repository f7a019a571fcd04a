export default {
  it: {},
}
