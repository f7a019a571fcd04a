export default {
  ca: {},
}
