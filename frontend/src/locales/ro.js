export default {
  ro: {},
}
