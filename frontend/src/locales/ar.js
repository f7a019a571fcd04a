export default {
  ar: {},
}
